// PromptDismissBehaviour: takes play off and removes its object on the first player's press of
// the 0x8 button, when the previous update saw no button down at all.
#include "menus/prompt_dismiss_behaviour.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "player/managed/exception.h"

void PromptDismissBehaviour_ctor(Frame&, gref<PromptDismissBehaviour>) {}

void PromptDismissBehaviour_Idle(Frame&, gref<PromptDismissBehaviour>) {}

void PromptDismissBehaviour_Update(Frame& f, gref<PromptDismissBehaviour> self) {
  const gref<CentralManager> manager = Manager(f);
  const gref<ArrayOf<int32_t>> controllers = manager->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  const int32_t controller = controllers->at(0);
  const uint32_t buttons = static_cast<uint32_t>(fn::InputSourceRegistry_GetButtons(
      f, stub::InputSourceRegistry_get_Instance(f), controller));
  if (self->lastButtons == 0u && (buttons & kPdbDismissButton) != 0u) {
    stub::CentralManager_SetGameState(f, Manager(f), 0);
    stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
  }
  self->lastButtons = buttons;
}
