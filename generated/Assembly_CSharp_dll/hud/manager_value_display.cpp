// ManagerValueDisplay: the manager's level counter (its value that belongs to no player) shown
// from position 0 without blanking first, so a shorter number leaves the old trailing digits
// until Clear runs.
#include "hud/manager_value_display.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "hud/player_value_display.h"

void ManagerValueDisplay_ctor(Frame&, gref<ManagerValueDisplay>) {}

void ManagerValueDisplay_Refresh(Frame& f, gref<ManagerValueDisplay> self) {
  const auto manager = Manager(f);
  const int32_t value = stub::CentralManager_GetLevelCounter(f, manager);
  fn::ManagerValueDisplay_ShowText(f, self,
                                   stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value))));
}

void ManagerValueDisplay_ShowText(Frame& f, gref<ManagerValueDisplay> self, StringRef text) {
  const int32_t n = stub::String_get_Length(f, text);
  for (int32_t k = 0; k < n; ++k) ShowDigit(f, self->slots, self->digitLooks, text, k, k);
}

void ManagerValueDisplay_Clear(Frame& f, gref<ManagerValueDisplay> self) {
  BlankDigits(f, self->slots, self->blank);
}

void ManagerValueDisplay_Awake(Frame&, gref<ManagerValueDisplay>) {}
