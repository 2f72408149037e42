// MenuScreen: start, the per-frame button handling, confirm, back, show and hide. The button
// handling acts on confirm and back at their release and on one direction per frame, then locks
// the directions out until the repeat timer passes the repeat delay.
#include "menus/menu_screen.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/menu_return_record.h"
#include "player/managed/exception.h"
#include "sound/sound_manager.h"

namespace {

// Drives a menu screen from the player's buttons to its virtual operations, which derived screens
// may replace. At start a screen compares its object's name with the manager's start name and
// hides itself if they differ; from then on only a shown screen handles input. The button handler
// keeps flags between frames to turn held buttons into single actions, and its early returns set
// their priority: wait, confirm, back, directions. Moving between screens goes through the hide
// and show slots, with `previous` linked on the way in so that back can retrace the path.
constexpr int32_t kLabelNeedsOnline = 43;
constexpr int32_t kLabelLoadsScene = 23;
constexpr int32_t kOnlinePromptCode = 7;

}  // namespace

void PlayMenuSound(Frame& f, int32_t id) {
  stub::SoundManager_PlayEffect(f, stub::SoundManager_get_Instance(f), id);
}

void SwitchScreenPair(Frame& f, uint32_t a, uint32_t b, bool on) {
  if (stub::Object_op_Implicit(f, a)) stub::GameObject_SetActiveRecursively(f, a, on);
  if (stub::Object_op_Implicit(f, b)) stub::GameObject_SetActiveRecursively(f, b, on);
}

void LayoutWindowStored(Frame& f, gref<MenuScreen> self) {
  script::CallVirtual(f, self, kSlotScreenLayoutWindow, self->areaSize, self->areaScale,
                      self->areaOffset);
}

void SwitchToScreen(Frame& f, gref<MenuScreen> self, gref<MenuScreen> target) {
  script::CallVirtual(f, self, kSlotScreenHide);
  // Linked before the show runs, so a replaced show operation already sees where it was opened
  // from.
  target->previous = self;
  script::CallVirtual(f, target, kSlotScreenShow);
}

void OpenItemTarget(Frame& f, gref<MenuScreen> self) {
  const gref<MenuScreen> target = ScreenItem(f, self, self->current)->targetScreen;
  if (stub::Object_op_Implicit(f, target.address)) SwitchToScreen(f, self, target);
}

void OpenTargetThenActivate(Frame& f, gref<MenuScreen> self) {
  // By the time the item acts, this screen may already be hidden and the target shown.
  OpenItemTarget(f, self);
  PlayMenuSound(f, kSoundConfirm);
  script::CallVirtual(f, ScreenItem(f, self, self->current), kSlotItemActivate);
}

void StartShownFromScene(gref<MenuScreen> self) {
  self->buttons = -1;
  self->shown = self->startShown;
  self->selection = 0;
  self->current = 0;
}

void ShowPreviousScreen(Frame& f, gref<MenuScreen> self) {
  // Taken before the hide, so the screen tested here is the one shown, whatever the hide operation
  // does to the link.
  const gref<MenuScreen> previous = self->previous;
  if (!stub::Object_op_Implicit(f, previous.address)) return;
  script::CallVirtual(f, self, kSlotScreenHide);
  script::CallVirtual(f, previous, kSlotScreenShow);
  PlayMenuSound(f, kSoundBack);
}

int32_t MenuPlayerController(Frame& f) {
  const gref<ArrayOf<int32_t>> controllers = Manager(f)->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  return controllers->at(0);
}

int32_t MenuPlayerButtons(Frame& f) {
  const int32_t controller = MenuPlayerController(f);
  return stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f),
                                              controller);
}

void MenuScreen_ctor(Frame& f, gref<MenuScreen> self) {
  self->shown = true;
  self->titleTextId = kNoTextId;
  self->titleColor = Colour{SlotFloat(f, kScrTitleColour), SlotFloat(f, kScrTitleColour + 1),
                            SlotFloat(f, kScrTitleColour + 2), SlotFloat(f, kScrTitleColour + 3)};
  self->slotSpreadX = SlotFloat(f, kScrSlotSpreadX);
  self->slotOffsetY = SlotFloat(f, kScrSlotOffsetY);
  self->repeatDelay = SlotFloat(f, kScrRepeatDelay);
}

void MenuScreen_Start(Frame& f, gref<MenuScreen> self) {
  // Set-up and layout slots come first because the hide below also runs the window layout.
  fn::MenuScreen_SetUp(f, self);
  script::CallVirtual(f, self, kSlotScreenBuildLayoutSlots);
  self->buttons = -1;
  self->selection = 0;
  self->current = 0;
  const StringRef name = stub::Object_get_name(f, stub::Component_get_gameObject(f, self.address));
  // Replaces the constructor's `shown` value. `MenuReturnWidget` stores this name before it loads
  // the menu scene, which is how it picks the screen that opens.
  self->shown = stub::String_op_Equality(f, name, Manager(f)->startScreenName.get());
  if (!self->shown) script::CallVirtual(f, self, kSlotScreenHide);
}

void MenuScreen_Update(Frame& f, gref<MenuScreen> self) {
  if (self->shown) fn::MenuScreen_HandleButtons(f, self);
}

// While input is blocked the last button word stays, so a confirm held when the block began still
// counts as held and its release is seen only after the block ends.
void MenuScreen_HandleInput(Frame& f, gref<MenuScreen> self) {
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  self->buttons = 0;
  self->buttons = MenuPlayerButtons(f);
}

int32_t MenuScreen_ButtonBits(Frame&, gref<MenuScreen> self, int32_t mask) {
  return self->buttons & mask;
}

void MenuScreen_HandleButtons(Frame& f, gref<MenuScreen> self) {
  if (stub::CentralManager_GetGameState(f, Manager(f)) != 0) return;
  fn::MenuScreen_HandleInput(f, self);
  // Swallows input until all buttons are up. The frame that clears `wait` returns too, so the
  // earliest action comes one frame later.
  if (self->wait) {
    if (self->buttons == 0) self->wait = false;
    return;
  }
  // Holding confirm only sets the flag. Held for three frames, it sets the flag three times, and
  // the fourth frame, with the button up, runs the confirm operation once. The return also keeps
  // back and the directions from acting meanwhile.
  if (fn::MenuScreen_ButtonBits(f, self, kMenuConfirm) != 0) {
    self->confirm = true;
    return;
  }
  if (self->confirm) {
    // Cleared before the call, so one release gives one confirm even if the operation does not
    // return normally.
    self->confirm = false;
    script::CallVirtual(f, self, kSlotScreenConfirm);
    return;
  }
  // Same release scheme as confirm, reached only when confirm is neither down nor just released.
  if (fn::MenuScreen_ButtonBits(f, self, kMenuBack) != 0) {
    self->back = true;
    return;
  }
  if (self->back) {
    self->back = false;
    script::CallVirtual(f, self, kSlotScreenGoBack);
    return;
  }
  if (stub::CentralManager_GetGameState(f, Manager(f)) != 0) return;
  // Time alone lifts the lock; letting go of the direction does not. If the timer started at 0
  // with a delay of 0.25 and frames of 0.1, three frames would bring it to 0.3, the fourth would
  // lift the lock and the fifth could move again.
  if (self->direction) {
    if (self->repeatTimer > self->repeatDelay) {
      self->direction = false;
    } else {
      self->repeatTimer = script::ToSingle(script::Widen(self->repeatTimer) +
                                           script::Widen(stub::Time_get_deltaTime(f)));
    }
    return;
  }
  // The chain takes one direction per frame, so with previous and next both down, previous wins.
  if (fn::MenuScreen_ButtonBits(f, self, kMenuPrevious) != 0) {
    self->direction = true;
    script::CallVirtual(f, self, kSlotScreenSelectPrevious);
  } else if (fn::MenuScreen_ButtonBits(f, self, kMenuNext) != 0) {
    self->direction = true;
    script::CallVirtual(f, self, kSlotScreenSelectNext);
  } else if (fn::MenuScreen_ButtonBits(f, self, kMenuStepForward) != 0) {
    self->direction = true;
    script::CallVirtual(f, self, kSlotScreenStepItemForward);
  } else if (fn::MenuScreen_ButtonBits(f, self, kMenuStepBack) != 0) {
    self->direction = true;
    script::CallVirtual(f, self, kSlotScreenStepItemBack);
  }
  // Runs on frames without a direction as well, so each lock starts timing from the same value.
  self->repeatTimer = SlotFloat(f, kScrRepeatStart);
}

// Each step reads the item again through the list, so an activation that changes `current` or
// the list changes what the later steps see.
void MenuScreen_Confirm(Frame& f, gref<MenuScreen> self) {
  // A disabled item gives no sound and no action.
  if (ScreenItem(f, self, self->current)->disabled) return;
  PlayMenuSound(f, kSoundConfirm);
  script::CallVirtual(f, ScreenItem(f, self, self->current), kSlotItemActivate);
  const gref<MenuScreen> target = ScreenItem(f, self, self->current)->targetScreen;
  // An item without a live target is finished once it has acted; the screen stays open.
  if (!stub::Object_op_Implicit(f, target.address)) return;
  const int32_t label = ScreenItem(f, self, self->current)->labelTextId;
  // The service is asked about only for this label. Without it the prompt appears and this screen
  // stays shown, though the item's action has already run.
  if (label == kLabelNeedsOnline && !stub::ConsolePlayers_get_IsOnlineServiceAvailable(f)) {
    stub::ConsolePlayers_ShowPrompt(f, kOnlinePromptCode, MenuPlayerController(f));
    return;
  }
  if (ScreenItem(f, self, self->current)->labelTextId == kLabelLoadsScene) {
    // Both screens go into the record before the load, so they can be shown from it afterwards.
    // The target is linked here but not shown, unlike in `SwitchToScreen`.
    fn::MenuReturnRecord_SetFirst(f, fn::MenuReturnRecord_get_Instance(f), self);
    fn::MenuReturnRecord_SetSecond(f, fn::MenuReturnRecord_get_Instance(f), target);
    script::CallVirtual(f, self, kSlotScreenHide);
    target->previous = self;
    stub::Application_LoadLevel(f, SlotString(f, kScrSceneLoadName));
    return;
  }
  SwitchToScreen(f, self, target);
}

void MenuScreen_GoBack(Frame& f, gref<MenuScreen> self) { ShowPreviousScreen(f, self); }

void MenuScreen_Show(Frame& f, gref<MenuScreen> self) {
  // Set before the layout at the end, whose passes over the slots need a shown screen.
  self->shown = true;
  // The first pair follows its flag both ways, so a clear flag turns it off. The second pair is
  // only ever turned on here; a clear flag leaves it alone.
  SwitchScreenPair(f, self->firstGroupA.raw, self->firstGroupB.raw, self->showFirstGroup);
  if (self->showSecondGroup) SwitchScreenPair(f, self->secondGroupA.raw, self->secondGroupB.raw, true);
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), true);
  LayoutWindowStored(f, self);
}

void MenuScreen_Hide(Frame& f, gref<MenuScreen> self) {
  self->shown = false;
  // Pairs whose flag is clear are left as they are, so objects this screen does not claim keep
  // their state.
  if (self->showFirstGroup) SwitchScreenPair(f, self->firstGroupA.raw, self->firstGroupB.raw, false);
  if (self->showSecondGroup) SwitchScreenPair(f, self->secondGroupA.raw, self->secondGroupB.raw, false);
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
  LayoutWindowStored(f, self);
}

// Makes both pairs match their flags, off as well as on, without touching the screen's own object
// or `shown`.
void MenuScreen_ApplyGroups(Frame& f, gref<MenuScreen> self) {
  SwitchScreenPair(f, self->firstGroupA.raw, self->firstGroupB.raw, self->showFirstGroup);
  SwitchScreenPair(f, self->secondGroupA.raw, self->secondGroupB.raw, self->showSecondGroup);
}

void MenuScreen_SetPrevious(Frame&, gref<MenuScreen> self, gref<MenuScreen> screen) {
  self->previous = screen;
}
