// SingleFloatFilter: its constructor and its render.
#include "single_float_filter.h"

#include "engine_stubs.h"

void SingleFloatFilter_ctor(Frame& f, gref<SingleFloatFilter> self) {
  self->amount = SlotFloat(f, kSffAmountDefault);
  fn::ScreenFilterBase_ctor(f, self.address);
}

// The material is asked for anew at each use.
void SingleFloatFilter_Render(Frame& f, gref<SingleFloatFilter> self, uint32_t source,
                              uint32_t destination) {
  const double amount = script::Widen(self->amount);
  stub::Material_SetFloat(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                          SlotString(f, kSffAmountName), script::ToSingle(amount * amount));
  stub::Graphics_BlitMaterial(f, source, destination,
                              fn::ScreenFilterBase_GetMaterial(f, self.address));
}
