// PanelReturnBehaviour: the merged buttons, confirm held on show, and the per-frame confirm and
// back.
#include "menus/panel_return_behaviour.h"

#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/external_menu_action.h"
#include "menus/menu_screen.h"
#include "menus/menu_widget.h"
#include "player/managed/exception.h"

// Each slot's word is merged in as it is read, so a slot outside the controller table leaves the
// slots before it merged when the index-out-of-range exception leaves.
void ReadAllPlayersWords(Frame& f, be<int32_t>& buttons, be<int32_t>& previous) {
  // While input is blocked both words stay as they were, so the first read afterwards compares
  // against the last one before the block.
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  // The old word must be saved before the reset, since a new press is judged from the pair.
  previous = buttons;
  buttons = 0;
  for (int32_t i = 0; i < stub::CentralManager_GetPlayerCount(f, Manager(f)); ++i) {
    const gref<ArrayOf<int32_t>> controllers = Manager(f)->controllerOfSlot;
    if (!controllers) managed::ThrowNullReference();
    const int32_t controller = controllers->at(static_cast<uint32_t>(i));
    // Words of 0x1 and 0x4 merge to 0x5. A button that one player already holds hides the same
    // button pressed by another, because the merged bit does not change.
    buttons = buttons | stub::InputSourceRegistry_GetButtons(
                            f, stub::InputSourceRegistry_get_Instance(f), controller);
  }
}

// The bit goes into both words: in previous so confirm is not new now, and in buttons because the
// next read copies that word to previous, so a confirm still down then counts as held.
void HoldConfirmWords(be<int32_t>& buttons, be<int32_t>& previous) {
  buttons = buttons | kMenuConfirm;
  previous = previous | kMenuConfirm;
}

void PanelReturnBehaviour_HandleInput(Frame& f, gref<PanelReturnBehaviour> self) {
  ReadAllPlayersWords(f, self->buttons, self->previousButtons);
}

int32_t PanelReturnBehaviour_WasPressed(Frame&, gref<PanelReturnBehaviour> self, int32_t mask) {
  return NewPress(self->buttons, self->previousButtons, mask);
}

void PanelReturnBehaviour_HoldConfirm(Frame&, gref<PanelReturnBehaviour> self) {
  HoldConfirmWords(self->buttons, self->previousButtons);
}

void PanelReturnBehaviour_Update(Frame& f, gref<PanelReturnBehaviour> self) {
  fn::PanelReturnBehaviour_HandleInput(f, self);
  // Confirm wins over back: when both are new in one frame, only the external action runs.
  if (fn::PanelReturnBehaviour_WasPressed(f, self, kMenuConfirm) != 0) {
    stub::ExternalMenuAction_Run(f);
    return;
  }
  if (fn::PanelReturnBehaviour_WasPressed(f, self, kMenuBack) == 0) return;
  ReturnToPanel(f, self.address, self->panel.raw, kPrbFade);
}

void ReturnToPanel(Frame& f, uint32_t behaviour, uint32_t panel, uint32_t fade_slot) {
  if (stub::Object_op_Implicit(f, panel)) {
    WidgetFade(f, fade_slot);
    stub::MenuPanel_Show(f, gref<MenuPanel>(panel));
  }
  // Reached with or without a live panel; without one the object still closes, but with no fade.
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, behaviour), false);
}
