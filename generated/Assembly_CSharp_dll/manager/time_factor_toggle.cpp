// TimeFactorToggle: every frame on which button 0x80 is down on source 0 or source 1 (no edge
// detection) the flag flips and the manager's time factor becomes the first value (flag now set)
// or the second.
#include "manager/time_factor_toggle.h"

#include "manager/central_manager.h"
#include "input/input_source_registry.h"

void TimeFactorToggle_ctor(Frame&, gref<TimeFactorToggle>) {}

void TimeFactorToggle_PollButton(Frame& f, gref<TimeFactorToggle> self) {
  const int32_t b0 =
      stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f), 0);
  const int32_t b1 =
      stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f), 1);
  if (((b0 | b1) & kTimeFactorToggleButton) == 0) return;
  self->toggled = !self->toggled;
  const float factor = SlotFloat(f, self->toggled ? kTftFirstFactor : kTftSecondFactor);
  stub::CentralManager_SetTimeFactor(f, Manager(f), factor);
}
