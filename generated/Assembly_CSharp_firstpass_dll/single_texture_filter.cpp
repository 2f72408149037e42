// SingleTextureFilter: its constructor and its render.
#include "single_texture_filter.h"

#include "engine_stubs.h"

void SingleTextureFilter_ctor(Frame& f, gref<SingleTextureFilter> self) {
  fn::ScreenFilterBase_ctor(f, self.address);
}

// The material is asked for anew at each use.
void SingleTextureFilter_Render(Frame& f, gref<SingleTextureFilter> self, uint32_t source,
                                uint32_t destination) {
  stub::Material_SetTexture(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                            SlotString(f, kStfTextureName), self->texture.raw);
  stub::Graphics_BlitMaterial(f, source, destination,
                              fn::ScreenFilterBase_GetMaterial(f, self.address));
}
