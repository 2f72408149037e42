// InGameMenuController: start (the pause panel made from its prefab when the scene gives none),
// the pause button's press and release in play, and the handlers.
#include "menus/in_game_menu_controller.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/menu_screen.h"
#include "menus/resume_countdown_panel.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "utility/delayed_call.h"

namespace {

// In this file state 1 stands for play, the only state in which HandleInput accepts the pause
// button, and 0 for leaving it. Only ResumePlay passes 1.
void SetState(Frame& f, int32_t state) {
  fn::CentralManager_SetGameState(f, Manager(f), state);
}

// A delayed call on the controller's own object of the target's operation, by delay and rate
// (delay slot, rate slot after it), on the frame time.
void Schedule(Frame& f, gref<InGameMenuController> self, uint32_t target, uint32_t method_slot,
              uint32_t delay_slot) {
  // The target is the object the method runs on, and it may differ from the controller: callers
  // pass the manager, the controller itself or the main panel.
  const DelegateRef callback =
      managed::NewDelegate(SlotClass(f, kClassCallback), target, SlotWord(f, method_slot));
  fn::DelayedCall_StartAtRate(f, gref<Object>(stub::Component_get_gameObject(f, self.address)),
                              callback, SlotFloat(f, delay_slot), true,
                              SlotFloat(f, delay_slot + 1));
}

}  // namespace

void InGameMenuController_ctor(Frame&, gref<InGameMenuController>) {}

void InGameMenuController_Start(Frame& f, gref<InGameMenuController> self) {
  // The engine's equality also counts a destroyed object as null, which a plain address test would
  // miss.
  if (stub::Object_op_Equality(f, self->pausePanel.raw, 0)) {
    const uint32_t copy =
        stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, kImPausePanelPrefab)));
    const uint32_t panel = managed::CastClass(copy, SlotClass(f, kClassGameObject));
    const uint32_t transform = stub::GameObject_get_transform(f, panel);
    // The parent is set before the local position, because re-parenting keeps the world position
    // and would recompute a local position written earlier.
    stub::Transform_set_parent(f, transform, stub::Component_get_transform(f, self.address));
    stub::Transform_set_localPosition(
        f, transform,
        Vector3{SlotFloat(f, kImPausePanelPosition), SlotFloat(f, kImPausePanelPosition + 1),
                SlotFloat(f, kImPausePanelPosition + 2)});
    // The field holds the MenuPanel component, not the game object, and has to be filled before
    // the Hide call below uses it.
    self->pausePanel =
        gref<MenuPanel>(stub::GameObject_GetComponent(f, panel, SlotClass(f, kClassMenuPanel)));
  }
  self->pauseHeld = false;
  fn::CentralManager_RegisterRoundObject(f, Manager(f), gref<Object>(self.address));
  fn::MenuPanel_Hide(f, self->mainPanel);
  fn::MenuPanel_Hide(f, self->pausePanel);
  // Only the secondary panel is optional. The main panel and the companion are used without a
  // test, so the scene has to supply both.
  if (stub::Object_op_Implicit(f, self->secondaryPanel.raw)) {
    fn::MenuPanel_Hide(f, self->secondaryPanel);
  }
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self->companion.raw), false);
  fn::CentralManager_ConstantTrueA(f, Manager(f));
}

// Pausing takes at least two calls: one with the button down sets pauseHeld and returns at the
// last button test, and a later one with the button up opens the panel. If play is left or input
// is blocked in between, pauseHeld stays set and is acted on at the first unblocked call in state
// 1 with the button up.
void InGameMenuController_HandleInput(Frame& f, gref<InGameMenuController> self) {
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  if (fn::CentralManager_GetGameState(f, Manager(f)) == 1 &&
      (MenuPlayerButtons(f) & kMenuPause) != 0) {
    self->pauseHeld = true;
  }
  if (!self->pauseHeld) return;
  // The state is tested again because pauseHeld may come from an earlier call, made before the
  // state changed.
  if (fn::CentralManager_GetGameState(f, Manager(f)) != 1) return;
  if ((MenuPlayerButtons(f) & kMenuPause) != 0) return;
  fn::CentralManager_ShowEffectAt(f, Manager(f), SlotFloat(f, kImPauseFade),
                                  SlotFloat(f, kImPauseFade + 1), SlotFloat(f, kImPauseFade + 2));
  fn::CentralManager_SetTimeFactor(f, Manager(f), SlotFloat(f, kImPauseTimeFactor));
  SetState(f, 0);
  fn::MenuPanel_Show(f, self->pausePanel);
  // Without this reset, the first call after returning to state 1 with the button up would pause
  // again without a new press.
  self->pauseHeld = false;
}

// Changes the state alone; the variant below also writes a time factor first.
void InGameMenuController_LeavePlay(Frame& f, gref<InGameMenuController>) { SetState(f, 0); }

void InGameMenuController_LeavePlayWithTimeFactor(Frame& f, gref<InGameMenuController>) {
  fn::CentralManager_SetTimeFactor(f, Manager(f), SlotFloat(f, kImLeaveTimeFactor));
  SetState(f, 0);
}

// Writes no time factor, so a caller that needs a particular one after the pause must not expect
// it from this method.
void InGameMenuController_ResumePlay(Frame& f, gref<InGameMenuController>) { SetState(f, 1); }

void InGameMenuController_RunCompanion(Frame& f, gref<InGameMenuController> self) {
  stub::ResumeCountdownPanel_Show(f, self->companion.raw.get());
  SetState(f, 0);
}

// Flag 128 is the 0x80 that GameTypeItem sets on confirm. With it set, the manager's callback is
// scheduled; otherwise the controller's own, and only if a secondary panel exists; with neither,
// nothing is scheduled.
void InGameMenuController_ScheduleByFlag(Frame& f, gref<InGameMenuController> self) {
  constexpr int32_t kScheduleFlag = 128;
  if (fn::CentralManager_HasFlag(f, Manager(f), kScheduleFlag)) {
    Schedule(f, self, Manager(f).address, kImManagerCallback, kImDelays);
  } else if (stub::Object_op_Implicit(f, self->secondaryPanel.raw)) {
    Schedule(f, self, self.address, kImSecondaryCallback, kImDelays + 2);
  }
  // This test stands apart from the branches above: with the flag set but no secondary panel, the
  // call is scheduled and the state stays as it was.
  if (stub::Object_op_Implicit(f, self->secondaryPanel.raw)) SetState(f, 0);
}

void InGameMenuController_ShowSecondaryPanel(Frame& f, gref<InGameMenuController> self) {
  fn::MenuPanel_Show(f, self->secondaryPanel);
  const gref<MenuPanel> component(stub::GameObject_GetComponent(
      f, stub::Component_get_gameObject(f, self->secondaryPanel.raw),
      SlotClass(f, kImSecondaryComponent)));
  // GetComponent gives null when the panel's object lacks this component, and then the panel is
  // shown without being rearmed.
  if (stub::Object_op_Implicit(f, component.address)) fn::MenuPanel_Rearm(f, component);
}

// The state changes at once, while the main panel's method waits for its delay. The delay and rate
// are the third pair, slots kImDelays + 4 and + 5.
void InGameMenuController_ScheduleMainPanelCall(Frame& f, gref<InGameMenuController> self) {
  Schedule(f, self, self->mainPanel.raw, kImMainPanelCallback, kImDelays + 4);
  SetState(f, 0);
}

// Shows the same companion as RunCompanion but leaves the game state alone.
void InGameMenuController_HideMenu(Frame& f, gref<InGameMenuController> self) {
  stub::InputSourceRegistry_ClearButtons(f, stub::InputSourceRegistry_get_Instance(f));
  fn::MenuPanel_Hide(f, self->mainPanel);
  stub::ResumeCountdownPanel_Show(f, self->companion.raw.get());
}
