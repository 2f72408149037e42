// SceneSelectItem: the bound scene choice, the lock test of the two earned kinds and the item's
// own look.
#include "menus/items/scene_select_item.h"

#include "class_library_stubs.h"
#include "manager/central_manager.h"
#include "player/managed/delegate.h"

namespace {

void Select(Frame& f, int32_t index) {
  stub::CentralManager_SetSceneIndex(f, Manager(f), index);
}

void SetLock(Frame& f, gref<SceneSelectItem> self, bool open, int32_t hint, bool hide) {
  MenuItem& item = self->base;
  item.disabled = !open;
  item.hasValue = !open;
  if (!open) {
    item.valueTextId = hint;
  } else if (hide) {
    fn::MenuItem_HideHighlight(f, gref<MenuItem>(self.address));
  }
}

// The lock state from the manager's data as they are now; the other kinds keep their fields.
void LockTest(Frame& f, gref<SceneSelectItem> self, bool hide) {
  if (self->kind == kSceneKindAllPresets) {
    const bool open = stub::CentralManager_AllUnlocked(f, Manager(f));
    SetLock(f, self, open, kAllPresetsHintText, hide);
  }
  if (self->kind == kSceneKindExtraScene) {
    const bool open = Manager(f)->settings.unlockC.raw == 1;
    SetLock(f, self, open, kExtraSceneHintText, hide);
  }
}

}  // namespace

void SceneSelectItem_BindAction(Frame& f, gref<SceneSelectItem> self) {
  const uint32_t kind = static_cast<uint32_t>(self->kind.get());
  if (kind >= kSceneSelectKinds) return;
  self->action = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                      SlotWord(f, kSsiChoiceOfKind + kind));
}

void SceneSelectItem_Apply(Frame& f, gref<SceneSelectItem> self) { LockTest(f, self, true); }

// The item's own look, with a background whatever noBackground says, then the lock state (the
// text objects do not exist yet, so nothing is hidden).
void SceneSelectItem_ApplyDefaultStyle(Frame& f, gref<SceneSelectItem> self) {
  ApplyItemStyle(f, gref<MenuItem>(self.address), kSsiStyle, true);
  LockTest(f, self, false);
}

// An item whose kind bound no choice does nothing.
void SceneSelectItem_Activate(Frame& f, gref<SceneSelectItem> self) {
  if (self->action) managed::InvokeDelegate(f, self->action.get());
}

void SceneSelectItem_SelectScene3(Frame& f, gref<SceneSelectItem>) { Select(f, 3); }
void SceneSelectItem_SelectScene0(Frame& f, gref<SceneSelectItem>) { Select(f, 0); }
void SceneSelectItem_SelectScene1(Frame& f, gref<SceneSelectItem>) { Select(f, 1); }
void SceneSelectItem_SelectScene2(Frame& f, gref<SceneSelectItem>) { Select(f, 2); }
void SceneSelectItem_SelectScene4(Frame& f, gref<SceneSelectItem>) { Select(f, 4); }
void SceneSelectItem_SelectScene5(Frame& f, gref<SceneSelectItem>) { Select(f, 5); }
