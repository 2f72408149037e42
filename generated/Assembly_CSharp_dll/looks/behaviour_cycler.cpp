// BehaviourCycler: a release enables the behaviour of the current state and moves the state on
// (0 to 1, 1 to 2 with a third behaviour present or else to 0, 2 to 0); any other state, read as
// unsigned (so every negative one too), switches nothing and goes back to 0. The first two
// behaviours are used without a presence test.
#include "looks/behaviour_cycler.h"

#include "looks/button_renderer_switch.h"
#include "engine_stubs.h"

namespace {

// Enables one of the three (0, 1, 2) and disables the others; the third only when present.
void EnableOnly(Frame& f, gref<BehaviourCycler> self, int32_t which) {
  stub::Behaviour_set_enabled(f, self->firstBehaviour.raw, which == 0);
  stub::Behaviour_set_enabled(f, self->secondBehaviour.raw, which == 1);
  if (stub::Object_op_Implicit(f, self->thirdBehaviour.raw)) {
    stub::Behaviour_set_enabled(f, self->thirdBehaviour.raw, which == 2);
  }
}

}  // namespace

void BehaviourCycler_ctor(Frame& f, gref<BehaviourCycler> self) {
  self->buttonName = SlotString(f, kFirstButtonName);
  self->altButtonName = SlotString(f, kSecondButtonName);
}

void BehaviourCycler_ResetCycle(Frame& f, gref<BehaviourCycler> self) {
  if (!self->customButton) self->buttonName = SlotString(f, kSecondButtonName);
  if (stub::Application_get_platform(f) == kSecondButtonPlatform) {
    self->buttonName = self->altButtonName.get();
  }
  self->state = 0;
  EnableOnly(f, self, 0);
}

void BehaviourCycler_PollButton(Frame& f, gref<BehaviourCycler> self) {
  if (!stub::Input_GetButtonUp(f, self->buttonName.get())) return;
  switch (static_cast<uint32_t>(self->state.get())) {
    case 0:
      EnableOnly(f, self, 0);
      self->state = 1;
      break;
    case 1:
      EnableOnly(f, self, 1);
      self->state = stub::Object_op_Implicit(f, self->thirdBehaviour.raw) ? 2 : 0;
      break;
    case 2:
      EnableOnly(f, self, 2);
      self->state = 0;
      break;
    default:
      self->state = 0;
      break;
  }
}
