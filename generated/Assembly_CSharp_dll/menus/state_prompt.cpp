// StatePrompt: an answer counts only on a frame after one with no button held, so the press
// that opened the prompt does not answer it. The back test of every kind but 5 runs after the
// start test of kind 2, so both run when both buttons come in one frame (the state is set and
// the destroy requested twice). Kind 5 takes confirm before back; confirm is the menu return
// record's second operation (the screen to go on to), back its first.
#include "menus/state_prompt.h"

#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "player/managed/exception.h"

namespace {

void DestroyOwnObject(Frame& f, gref<StatePrompt> self) {
  stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
}

// Kind 5's answer: the leave state, the record's operation, the destroy, the input reset.
template <typename Stub>
void AnswerToRecord(Frame& f, gref<StatePrompt> self, const Stub& record_operation) {
  stub::CentralManager_SetGameState(f, Manager(f), self->leaveState);
  record_operation(f, stub::MenuReturnRecord_get_Instance(f));
  DestroyOwnObject(f, self);
  stub::InputSourceRegistry_ResetAllSources(f, stub::InputSourceRegistry_get_Instance(f));
}

}  // namespace

int32_t FirstPlayerButtons(Frame& f) {
  const auto registry = stub::InputSourceRegistry_get_Instance(f);
  const gref<ArrayOf<int32_t>> controllers = Manager(f)->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  return stub::InputSourceRegistry_GetButtons(f, registry, controllers->at(0));
}

void StatePrompt_ctor(Frame& f, gref<StatePrompt> self) {
  self->promptState = SlotInt(f, kSpDefaultPromptState);
}

void StatePrompt_Enter(Frame& f, gref<StatePrompt> self) {
  stub::CentralManager_SetGameState(f, Manager(f), self->promptState);
}

void StatePrompt_Leave(Frame& f, gref<StatePrompt> self) {
  stub::CentralManager_SetGameState(f, Manager(f), self->leaveState);
  DestroyOwnObject(f, self);
}

int32_t StatePrompt_ReadButtons(Frame& f, gref<StatePrompt>) { return FirstPlayerButtons(f); }

void StatePrompt_Update(Frame& f, gref<StatePrompt> self) {
  if (self->heldButtons != 0) {
    self->heldButtons = fn::StatePrompt_ReadButtons(f, self);
    return;
  }
  const int32_t buttons = fn::StatePrompt_ReadButtons(f, self);
  if (self->promptState == 2 && (buttons & kSpStart) != 0) fn::StatePrompt_Leave(f, self);
  if (self->promptState == 5) {
    if ((buttons & kSpConfirm) != 0) {
      AnswerToRecord(f, self, stub::MenuReturnRecord_InvokeSecond);
    } else if ((buttons & kSpBack) != 0) {
      AnswerToRecord(f, self, stub::MenuReturnRecord_InvokeFirst);
    }
  } else if ((buttons & kSpBack) != 0) {
    fn::StatePrompt_Leave(f, self);
  }
  self->heldButtons = buttons;
}
