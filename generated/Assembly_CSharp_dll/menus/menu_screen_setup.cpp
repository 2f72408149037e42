// MenuScreen: the set-up (a title made from the text resource when the screen has none, the
// removal of the items flagged for it, every item prepared), the title text and the removals.
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "hud/font_set.h"
#include "hud/localized_text.h"
#include "menus/menu_screen.h"
#include "player/managed/exception.h"

namespace {

enum class Flag { kA, kB, kC };

bool Flagged(gref<MenuItem> item, Flag flag) {
  switch (flag) {
    case Flag::kA: return item->removeFlagA;
    case Flag::kB: return item->removeFlagB;
    case Flag::kC: return item->removeFlagC;
  }
  return false;
}

// Scans the items from the first; an entry to remove is detached from its parent (when present)
// and removed, and the scan starts again, until a scan removes nothing. Removal B also drops
// entries that are missing or destroyed.
void Prune(Frame& f, gref<MenuScreen> self, Flag flag) {
  for (bool removed = true; removed;) {
    removed = false;
    for (int32_t i = 0; i < ScreenItemCount(f, self); ++i) {
      const gref<MenuItem> item = ScreenItem(f, self, i);
      const bool present = stub::Object_op_Inequality(f, item.address, 0);
      if (present ? !Flagged(item, flag) : flag != Flag::kB) continue;
      if (present) {
        stub::Transform_set_parent(
            f, stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, item.address)),
            0);
      }
      stub::List_Remove(f, self->items.get(), item.address);
      removed = true;
      break;
    }
  }
}

}  // namespace

void MenuScreen_SetUp(Frame& f, gref<MenuScreen> self) {
  if (stub::Object_op_Equality(f, self->titleObject.raw, 0)) {
    self->titleX = SlotFloat(f, kScrTitleX);
    self->titleY = SlotFloat(f, kScrTitleY);
    const uint32_t copy =
        stub::Object_Instantiate(f, stub::Resources_Load(f, SlotString(f, kScrTextPrefab)));
    self->titleObject = gref<Object>(managed::CastClass(copy, SlotClass(f, kClassGameObject)));
    const uint32_t title = self->titleObject.raw;
    if (stub::Object_op_Implicit(f, title)) {
      const uint32_t transform = stub::GameObject_get_transform(f, title);
      stub::Transform_set_parent(
          f, transform,
          stub::GameObject_get_transform(f, stub::Component_get_gameObject(f, self.address)));
      const Vector3 view{self->titleX.get(), self->titleY.get(), SlotFloat(f, kScrTitleDistance)};
      stub::Transform_set_position(
          f, transform, stub::Camera_ViewportToWorldPoint(f, stub::Camera_get_main(f), view));
      stub::Object_set_name(f, title, SlotString(f, kScrTitleName));
      const uint32_t text = stub::GameObject_GetComponent(f, title, SlotClass(f, kClassTextMesh));
      stub::TextMesh_set_text(f, text, fn::MenuScreen_GetTitleText(f, self));
      stub::Material_SetColor(f, stub::Renderer_get_material(f, stub::GameObject_get_renderer(f, title)),
                              SlotString(f, kScrColourProperty), self->titleColor);
      const uint32_t renderer =
          stub::GameObject_GetComponent(f, title, SlotClass(f, kClassRenderer));
      if (stub::Object_op_Implicit(f, renderer)) {
        stub::FontSet_Apply(f, stub::FontSet_get_Instance(f), text, renderer,
                            SlotFloat(f, kScrTitleSize));
      }
    }
  }
  fn::MenuScreen_PruneItemsFlagC(f, self);
  for (int32_t i = 0; i < ScreenItemCount(f, self); ++i) {
    script::CallVirtual(f, ScreenItem(f, self, i), kSlotItemPrepare);
  }
}

StringRef MenuScreen_GetTitleText(Frame& f, gref<MenuScreen> self) {
  if (self->titleTextId == kNoTextId) return StringRef{};
  return stub::LocalizedText_GetText(f, self->titleTextId);
}

void MenuScreen_PruneItemsFlagC(Frame& f, gref<MenuScreen> self) { Prune(f, self, Flag::kC); }
void MenuScreen_PruneItemsFlagA(Frame& f, gref<MenuScreen> self) { Prune(f, self, Flag::kA); }
void MenuScreen_PruneItemsFlagB(Frame& f, gref<MenuScreen> self) { Prune(f, self, Flag::kB); }
