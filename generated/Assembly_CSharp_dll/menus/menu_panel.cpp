// MenuPanel: the button words, the selection with its looks, confirm through the selected
// entry's widget, back to the return panel, and the renderer switches of the entries.
#include "menus/menu_panel.h"

#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/menu_screen.h"
#include "player/managed/exception.h"
#include "sound/sound_manager.h"

namespace {

// Runs one page of a menu as a per-frame loop: read the first player's buttons, find the new
// presses, move the selection, then act on confirm or back. A press is found by comparing two
// button words, so the read must come before the tests. The selection indexes the entries and
// their look targets alike, which ties the two arrays together by position. Hiding leaves the
// selection as it was, so a panel reached again through back opens on the same entry.
template <typename T>
gref<ArrayOf<T>> Need(bref<ArrayOf<T>> array) {
  const gref<ArrayOf<T>> a = array.get();
  if (!a) managed::ThrowNullReference();
  return a;
}
uint32_t LengthOf(bref<ArrayOf<uint32_t>> array) { return Need(array)->length(); }

void PlayAtPanel(Frame& f, gref<MenuPanel> self, int32_t id) {
  const Vector3 at = stub::Transform_get_position(f, stub::Component_get_transform(f, self.address));
  stub::SoundManager_PlayEffectAt(f, stub::SoundManager_get_Instance(f), id, at);
}

// Moves the selection by one, wrapping at the entry count: the old entry gets the normal look,
// the selection effect starts again, the new entry gets the selected look.
void Move(Frame& f, gref<MenuPanel> self, bool forward) {
  PlayAtPanel(f, self, kSoundMove);
  // Must run before `selected` changes, since the old index names the entry that loses its look.
  fn::MenuPanel_SetEntryLook(f, self, self->selected, 0);
  const int32_t count = static_cast<int32_t>(LengthOf(self->entries));
  if (forward) {
    self->selected = self->selected + 1;
    // With three entries, forward from 2 gives 3 and wraps to 0; back from 0 gives -1 and wraps to
    // 2.
    if (self->selected >= count) self->selected = 0;
  } else {
    self->selected = self->selected - 1;
    if (self->selected < 0) self->selected = count - 1;
  }
  if (stub::Object_op_Implicit(f, self->selectionEffect.raw)) {
    stub::AudioSource_Play(f, self->selectionEffect.raw);
  }
  fn::MenuPanel_SetEntryLook(f, self, self->selected, 1);
}

// Changes only the renderers on each entry's object and its children; the panel's game object
// stays active, so `Update` goes on reading input.
void SwitchRenderers(Frame& f, gref<MenuPanel> self, bool on) {
  const gref<ArrayOf<uint32_t>> entries = Need(self->entries);
  for (uint32_t i = 0; i < entries->length(); ++i) {
    const uint32_t renderers = stub::GameObject_GetComponentsInChildren(
        f, stub::Component_get_gameObject(f, entries->at(i)), SlotClass(f, kClassRenderer));
    const gref<ArrayOf<uint32_t>> all(renderers);
    if (!all) managed::ThrowNullReference();
    for (uint32_t j = 0; j < all->length(); ++j) stub::Renderer_set_enabled(f, all->at(j), on);
  }
}

}  // namespace

void MenuPanel_ctor(Frame&, gref<MenuPanel>) {}

void MenuPanel_ReadInput(Frame& f, gref<MenuPanel> self) {
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;
  // Saved before the new read overwrites it; the pair is what `WasPressed` compares.
  self->previousButtons = self->buttons;
  self->buttons = 0;
  self->buttons = MenuPlayerButtons(f);
}

// Non-zero only for bits that are down now and were up at the read before. With mask 0x8000,
// buttons 0x8002 and previous 0x0002 give 0x8000; if the button stays held, the next read gives 0.
int32_t MenuPanel_WasPressed(Frame&, gref<MenuPanel> self, int32_t mask) {
  return (self->buttons & mask) & ~(self->previousButtons & mask);
}

// Marks back and confirm as down in both words, so neither counts as pressed. The next read moves
// these bits into `previousButtons`, so a button still held from the page before must be let go
// and pressed again to act.
void MenuPanel_Rearm(Frame& f, gref<MenuPanel> self) {
  self->buttons = self->buttons | kMenuBack;
  self->previousButtons = self->previousButtons | kMenuBack;
  self->buttons = self->buttons | kMenuConfirm;
  self->previousButtons = self->previousButtons | kMenuConfirm;
  fn::MenuPanel_ApplyLooks(f, self);
}

// Paints entry 0 as selected without changing `selected`. The length tests cover index 0 of the
// targets and index 1 of the looks; arrays too short for that leave the panel unpainted, while a
// null array throws.
void MenuPanel_HighlightFirst(Frame& f, gref<MenuPanel> self) {
  if (LengthOf(self->looks) >= 2 && LengthOf(self->lookTargets) >= 1 &&
      LengthOf(self->entries) >= 1) {
    fn::MenuPanel_SetEntryLook(f, self, 0, 1);
  }
}

void MenuPanel_Hide(Frame& f, gref<MenuPanel> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}

void MenuPanel_HideRenderers(Frame& f, gref<MenuPanel> self) { SwitchRenderers(f, self, false); }
void MenuPanel_ShowRenderers(Frame& f, gref<MenuPanel> self) { SwitchRenderers(f, self, true); }

void MenuPanel_Show(Frame& f, gref<MenuPanel> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), true);
  if (LengthOf(self->lookTargets) >= 1 && LengthOf(self->looks) >= 2 &&
      LengthOf(self->entries) >= 1) {
    fn::MenuPanel_SetEntryLook(f, self, self->selected, 1);
  }
}

void MenuPanel_Update(Frame& f, gref<MenuPanel> self) {
  // Reads input even outside menu state, so that a button already held when the menu state returns
  // is not taken for a new press.
  fn::MenuPanel_ReadInput(f, self);
  const gref<CentralManager> manager = Manager(f);
  if (stub::CentralManager_GetGameState(f, manager) != 0) return;
  if (fn::MenuPanel_WasPressed(f, self, kMenuNext) != 0 ||
      fn::MenuPanel_WasPressed(f, self, kMenuStepBack) != 0) {
    fn::MenuPanel_SelectNext(f, self);
  } else if (fn::MenuPanel_WasPressed(f, self, kMenuPrevious) != 0 ||
             fn::MenuPanel_WasPressed(f, self, kMenuStepForward) != 0) {
    fn::MenuPanel_SelectPrevious(f, self);
  }
  // Not an else of the moves: when a direction and confirm arrive in one frame, the selection
  // moves first and confirm runs the new entry.
  if (fn::MenuPanel_WasPressed(f, self, kMenuConfirm) != 0) {
    PlayAtPanel(f, self, kSoundConfirm);
    const uint32_t entry = Need(self->entries)->at(static_cast<uint32_t>(self->selected.get()));
    const uint32_t widget = stub::Component_GetComponent(f, entry, SlotClass(f, kClassMenuWidget));
    // An entry without a live widget still plays the confirm sound but does nothing more.
    if (stub::Object_op_Implicit(f, widget)) {
      script::CallVirtual(f, gref<Object>(widget), kSlotWidgetActivate);
    }
    // Confirm ends the frame, so back pressed along with it is ignored.
    return;
  }
  if (fn::MenuPanel_WasPressed(f, self, kMenuBack) != 0 &&
      stub::Object_op_Implicit(f, self->returnPanel.raw)) {
    fn::CentralManager_ShowEffectAtTimed(f, Manager(f), SlotFloat(f, kPanelBackFade),
                                           SlotFloat(f, kPanelBackFade + 1),
                                           SlotFloat(f, kPanelBackFade + 2),
                                           SlotFloat(f, kPanelBackFade + 3));
    fn::MenuPanel_Hide(f, self);
    fn::MenuPanel_Show(f, self->returnPanel);
  }
}

void MenuPanel_SelectNext(Frame& f, gref<MenuPanel> self) { Move(f, self, true); }
void MenuPanel_SelectPrevious(Frame& f, gref<MenuPanel> self) { Move(f, self, false); }

void MenuPanel_SetEntryLook(Frame& f, gref<MenuPanel> self, int32_t index, int32_t look) {
  const uint32_t target = Need(self->lookTargets)->at(static_cast<uint32_t>(index));
  const uint32_t value = Need(self->looks)->at(static_cast<uint32_t>(look));
  stub::Renderer_set_sharedMaterial(f, target, value);
}

// Repaints every target in one pass, which also clears a stale selected look. `looks` is read
// inside the loop, so it may be missing when there are no targets.
void MenuPanel_ApplyLooks(Frame& f, gref<MenuPanel> self) {
  const gref<ArrayOf<uint32_t>> targets = Need(self->lookTargets);
  for (uint32_t i = 0; i < targets->length(); ++i) {
    const bool selected = static_cast<int32_t>(i) == self->selected;
    stub::Renderer_set_sharedMaterial(f, targets->at(i), Need(self->looks)->at(selected ? 1 : 0));
  }
}
