// ButtonSequenceReveal: the buttons of the controller of player slot 0, read through the input
// source registry. The stored word starts non-zero, so a button held when the behaviour starts
// does not count; the step timer grows by the plain frame time and restarts only on a correct
// press, so any pause longer than the time-out (idle or holding) starts the entry again.
#include "level/button_sequence_reveal.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "player/managed/exception.h"

namespace {

int32_t SlotZeroButtons(Frame& f) {
  const gref<ArrayOf<int32_t>> controllers = Manager(f)->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  return stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f),
                                              controllers->at(0));
}

}  // namespace

void ButtonSequenceReveal_ctor(Frame& f, gref<ButtonSequenceReveal> self) {
  Array<int32_t> sequence = managed::NewArray<int32_t>(kBsrSequenceLength);
  for (int32_t i = 0; i < kBsrSequenceLength; ++i) {
    sequence->set(static_cast<uint32_t>(i), SlotInt(f, kBsrDefaultSequence + i));
  }
  self->Sequence = sequence;
  self->StepTimeout = SlotFloat(f, kBsrStepTimeout);
  self->LastButtons = 1;
}

void ButtonSequenceReveal_Start(Frame& f, gref<ButtonSequenceReveal> self) {
  self->Progress = 0;
  if (stub::Object_op_Implicit(f, self->HiddenObject.raw)) {
    stub::GameObject_SetActive(f, self->HiddenObject.raw, false);
  }
}

void ButtonSequenceReveal_Update(Frame& f, gref<ButtonSequenceReveal> self) {
  const int32_t buttons = SlotZeroButtons(f);
  self->StepTimer = script::ToSingle(script::Widen(self->StepTimer) +
                                     script::Widen(stub::Time_get_deltaTime(f)));
  if (self->LastButtons != 0) {
    if (self->StepTimer >= self->StepTimeout) self->Progress = 0;
    self->LastButtons = SlotZeroButtons(f);
    return;
  }
  const gref<ArrayOf<int32_t>> sequence = self->Sequence;
  if (!sequence) managed::ThrowNullReference();
  if (sequence->at(static_cast<uint32_t>(self->Progress.get())) & buttons) {
    self->StepTimer = SlotFloat(f, kBsrTimerRestart);
    self->Progress = self->Progress + 1;
    if (self->Progress >= static_cast<int32_t>(sequence->length())) {
      self->Progress = 0;
      if (!self->HiddenObject.raw) managed::ThrowNullReference();  // a call on no object
      stub::GameObject_SetActive(f, self->HiddenObject.raw, true);
      stub::Behaviour_set_enabled(f, self.address, false);
    }
  } else if (buttons != 0) {
    self->Progress = 0;
  } else if (self->StepTimer >= self->StepTimeout) {
    self->Progress = 0;
  }
  self->LastButtons = buttons;
}
