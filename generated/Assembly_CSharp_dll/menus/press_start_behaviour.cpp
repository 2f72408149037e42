// PressStartBehaviour: a press acts only on an update after one that read no button at all
// (PreviousButtons starts at 1), and of several buttons pressed together only the first of
// back, 0x40, previous, next and confirm acts. Stage i is unlocked while i < the unlock count of
// the manager's settings, compared unsigned.
#include "menus/press_start_behaviour.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "input/input_source_registry.h"
#include "hud/localized_text.h"
#include "hud/notice_overlay.h"
#include "player/managed/exception.h"

namespace {

// Lets one player step through a ring of stages and load the scene of the chosen one. The
// constructor fills the scene names, the start binds the text component and draws the first label,
// and each update turns one button word into at most one action. SelectedIndex ties them together:
// stepping changes it, and UpdateDisplay has to follow, since nothing else redraws the label. The
// notice operations use no instance state; they ask the overlay itself whether input is suspended.
constexpr int32_t kBack = 0x08;
constexpr int32_t kCloseNotice = 0x40;
constexpr int32_t kPrevious = 0x4000;
constexpr int32_t kNext = 0x8000;
constexpr int32_t kConfirm = 0x02;
constexpr int32_t kStageTextId = 114;
constexpr int32_t kLockedTextId = 173;

bool Unlocked(Frame& f, int32_t index) {
  const gref<CentralManager> manager = Manager(f);
  // A count of 3 unlocks the indices 0 to 2. Because of the unsigned compare a count of -1 reads
  // as 4294967295 and unlocks every stage.
  return static_cast<uint32_t>(index) < static_cast<uint32_t>(manager->settings.counterA.get());
}

}  // namespace

void PressStartBehaviour_ctor(Frame& f, gref<PressStartBehaviour> self) {
  self->PreviousButtons = 1;
  const Array<StringRef> names = managed::NewArray<StringRef>(SlotClass(f, kClassString), kStageCount);
  for (int32_t k = 0; k < kStageCount; ++k) {
    names->set(static_cast<uint32_t>(k), SlotString(f, kPsbSceneNames + static_cast<uint32_t>(k)));
  }
  self->SceneNames = names;
}

void PressStartBehaviour_Start(Frame& f, gref<PressStartBehaviour> self) {
  // A display that is already assigned is kept; only a missing or destroyed one is looked up on
  // this object.
  if (stub::Object_op_Equality(f, self->TextDisplay.raw, 0)) {
    self->TextDisplay = gref<Object>(stub::GameObject_GetComponent(
        f, stub::Component_get_gameObject(f, self.address), SlotClass(f, kClassTextMesh)));
  }
  stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), self->TextDisplay.raw,
                      self->StyleCompanion.raw, SlotFloat(f, kPsbTextSize));
  // Any non-zero value would do: the first update then only records its word, so a button still
  // down from opening the chooser has no effect.
  self->PreviousButtons = 1;
  fn::PressStartBehaviour_UpdateDisplay(f, self);
}

void PressStartBehaviour_Update(Frame& f, gref<PressStartBehaviour> self) {
  const gref<CentralManager> manager = Manager(f);
  const gref<ArrayOf<int32_t>> controllers = manager->controllerOfSlot;
  if (!controllers) managed::ThrowNullReference();
  const gref<InputSourceRegistry> registry = stub::InputSourceRegistry_get_Instance(f);
  const int32_t buttons = stub::InputSourceRegistry_GetButtons(f, registry, controllers->at(0));
  // One held button blocks the others too: with next held, adding confirm does nothing until an
  // update has read 0.
  if (self->PreviousButtons != 0) {
    self->PreviousButtons = buttons;
    return;
  }
  // Asked once, before the branches, so a press that closes the notice does not also act on the
  // chooser.
  const bool suspended = fn::PressStartBehaviour_IsInputSuspended(f);
  if (buttons & kBack) {
    if (suspended) {
      fn::PressStartBehaviour_CloseNotice(f);
    } else {
      stub::InputSourceRegistry_ClearButtons(f, registry);
      stub::CentralManager_SetGameState(f, manager, 0);
      // The engine destroys the object only after the current update, so the write to
      // PreviousButtons below still has its target.
      stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
    }
  } else if (buttons & kCloseNotice) {
    if (suspended) fn::PressStartBehaviour_CloseNotice(f);
  } else if (buttons & kPrevious) {
    if (!suspended) {
      // Stepping back from 0 wraps to 14.
      self->SelectedIndex = self->SelectedIndex == 0 ? kStageCount - 1 : self->SelectedIndex - 1;
      fn::PressStartBehaviour_UpdateDisplay(f, self);
    }
  } else if (buttons & kNext) {
    if (!suspended) {
      const int32_t next = self->SelectedIndex + 1;
      // From 14 the next value is 15, which wraps to 0; the unsigned compare would send a negative
      // value to 0 as well.
      self->SelectedIndex = static_cast<uint32_t>(next) >= static_cast<uint32_t>(kStageCount) ? 0 : next;
      fn::PressStartBehaviour_UpdateDisplay(f, self);
    }
  } else if (buttons & kConfirm) {
    // Locked stages can be selected and show the locked text, but confirm does nothing on them.
    if (!suspended && Unlocked(f, self->SelectedIndex)) {
      stub::Application_LoadLevel(
          f, self->SceneNames.get()->at(static_cast<uint32_t>(self->SelectedIndex.get())));
    }
  }
  self->PreviousButtons = buttons;
}

void PressStartBehaviour_UpdateDisplay(Frame& f, gref<PressStartBehaviour> self) {
  StringRef text;
  if (Unlocked(f, self->SelectedIndex)) {
    // The label counts from one: index 4 is shown as 5.
    const StringRef number =
        stub::Int32_ToString(f, f.AllocValue(be<int32_t>(self->SelectedIndex + 1)));
    text = stub::String_Concat3(f, SlotString(f, kPsbDisplayPrefix),
                                stub::LocalizedText_GetText(f, kStageTextId), number);
  } else {
    text = stub::LocalizedText_GetText(f, kLockedTextId);
  }
  if (!self->TextDisplay) managed::ThrowNullReference();
  stub::TextMesh_set_text(f, self->TextDisplay.raw, text);
}

void PressStartBehaviour_ShowNotice(Frame& f, StringRef text) {
  const StringRef notice =
      stub::String_Concat3(f, SlotString(f, kPsbNoticePrefix), text, SlotString(f, kPsbNoticeSuffix));
  stub::Debug_Log(f, notice.address);
  // The text is logged on every call, but a notice already on screen stays: the new one is
  // dropped, not queued.
  if (!stub::NoticeOverlay_IsShown(f)) stub::NoticeOverlay_Show(f, notice, false);
}

bool PressStartBehaviour_IsInputSuspended(Frame& f) { return stub::NoticeOverlay_IsShown(f); }

void PressStartBehaviour_CloseNotice(Frame& f) {
  if (fn::PressStartBehaviour_IsInputSuspended(f)) stub::NoticeOverlay_Close(f);
}
