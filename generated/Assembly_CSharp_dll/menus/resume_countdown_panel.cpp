// ResumeCountdownPanel: the child found by name, the show with its prompt, and the per-frame wait
// for the start press and count-down.
//
// The manager's end of the count (its "resume play") is StartPlay: the start of play the
// count-in also ends with, which tells the round objects and sets the play state.
#include "menus/resume_countdown_panel.h"

#include "engine_stubs.h"
#include "hud/localized_text.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/menu_screen.h"
#include "player/managed/exception.h"
#include "sound/sound_manager.h"

namespace {

// Holds the match between the pause menu and play in two phases, chosen by the counting flag. Show
// switches the panel on, finds the text child if needed and resets the flags and the timer; Update
// then runs Wait until the start button sets counting, and Count from the following update until
// EndCount clears it. Show has to run before each use, because Count only ever lowers the timer.
uint32_t OwnObject(Frame& f, gref<ResumeCountdownPanel> self) {
  return stub::Component_get_gameObject(f, self.address);
}

void ShowText(Frame& f, gref<ResumeCountdownPanel> self, StringRef text) {
  stub::TextMesh_set_text(f, self->label.raw, text);
}

// The end of the count: play's time factor, the child and the panel off, play handed back.
void EndCount(Frame& f, gref<ResumeCountdownPanel> self) {
  // The time factor is set before StartPlay, so play begins with it already in force.
  stub::CentralManager_SetTimeFactor(f, Manager(f), SlotFloat(f, kRcpEndTimeFactor));
  stub::GameObject_SetActive(f, self->child.raw, false);
  stub::GameObject_SetActive(f, OwnObject(f, self), false);
  stub::CentralManager_StartPlay(f, Manager(f));
  self->counting = false;
}

// Compares the time left with four thresholds that must fall from slot to slot. If they were 3, 2,
// 1 and 0, a timer of 2.5 would fail the first test, pass the second and show the second text. A
// timer equal to a threshold belongs to the step below it.
void Count(Frame& f, gref<ResumeCountdownPanel> self) {
  // Without a live label the timer is not lowered either, so the count stands still.
  if (!stub::Object_op_Implicit(f, self->label.raw)) return;
  const float timer = self->timer;
  if (timer > SlotFloat(f, kRcpTimes + 1)) {
    ShowText(f, self, SlotString(f, kRcpTexts));
  } else if (timer > SlotFloat(f, kRcpTimes + 2)) {
    ShowText(f, self, SlotString(f, kRcpTexts + 1));
  } else if (timer > SlotFloat(f, kRcpTimes + 3)) {
    ShowText(f, self, SlotString(f, kRcpTexts + 2));
  } else if (timer > SlotFloat(f, kRcpTimes + 4)) {
    ShowText(f, self, stub::LocalizedText_GetText(f, kCountdownLastText));
  } else {
    EndCount(f, self);
  }
  // Lowered after the text is chosen, so the first counting update tests the full start time.
  self->timer = script::ToSingle(script::Widen(self->timer) -
                                 script::Widen(stub::Time_get_deltaTime(f)));
}

void Wait(Frame& f, gref<ResumeCountdownPanel> self) {
  // While input is blocked neither the start button nor its release is noticed.
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  const int32_t buttons = MenuPlayerButtons(f);
  // This tests whether the button is down, not whether it was newly pressed.
  if ((buttons & kCountdownStartButton) != 0) {
    const Vector3 at =
        stub::Transform_get_position(f, stub::Component_get_transform(f, self.address));
    stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), kCountdownStartSound,
                                    at);
    self->counting = true;
  }
  if (self->releaseWait && (buttons & kCountdownStartButton) == 0) {
    stub::InputSourceRegistry_ClearButtons(f, stub::InputSourceRegistry_get_Instance(f));
    self->releaseWait = false;
  }
}

}  // namespace

void ResumeCountdownPanel_FindChild(Frame& f, gref<ResumeCountdownPanel> self) {
  // A live child ends the search at once, so the lookup by name is not repeated on later shows.
  if (stub::Object_op_Implicit(f, self->child.raw)) return;
  self->releaseWait = false;
  const gref<ArrayOf<uint32_t>> all(stub::GameObject_GetComponentsInChildren(
      f, OwnObject(f, self), SlotClass(f, kClassRcpSearch)));
  if (!all) managed::ThrowNullReference();
  // The loop does not stop at a match: if several objects carry the name, the last one in the
  // array is kept.
  for (uint32_t i = 0; i < all->length(); ++i) {
    const uint32_t object = stub::Component_get_gameObject(f, all->at(i));
    if (stub::String_op_Equality(f, stub::Object_get_name(f, object),
                                 SlotString(f, kRcpChildName))) {
      self->child = gref<Object>(object);
    }
  }
  if (stub::Object_op_Implicit(f, self->child.raw)) {
    self->label = gref<Object>(
        stub::GameObject_GetComponent(f, self->child.raw, SlotClass(f, kClassRcpText)));
  }
}

void ResumeCountdownPanel_Show(Frame& f, gref<ResumeCountdownPanel> self) {
  // Switched on before the search, because the engine's component search leaves out inactive
  // children by default.
  stub::GameObject_SetActiveRecursively(f, OwnObject(f, self), true);
  stub::GameObject_SetActive(f, OwnObject(f, self), true);
  if (!stub::Object_op_Implicit(f, self->child.raw)) fn::ResumeCountdownPanel_FindChild(f, self);
  self->releaseWait = false;
  self->counting = false;
  self->timer = SlotFloat(f, kRcpTimes);
  // EndCount switched the child off by itself, so it is switched on again before its text is set.
  stub::GameObject_SetActiveRecursively(f, self->child.raw, true);
  stub::GameObject_SetActive(f, self->child.raw, true);
  ShowText(f, self, stub::LocalizedText_GetText(f, kCountdownPromptText));
}

void ResumeCountdownPanel_Update(Frame& f, gref<ResumeCountdownPanel> self) {
  if (self->counting) {
    Count(f, self);
  } else {
    Wait(f, self);
  }
}
