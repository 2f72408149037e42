// MenuScreen: selection moves, value steps, the carousel and the full layout, and the layout
// slot table (nine fixed arrangements for 1 to 9 items, a ring for more).
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "menus/menu_screen.h"
#include "sound/sound_manager.h"

namespace {

void PlaySound(Frame& f, int32_t id) {
  stub::SoundManager_PlayEffect(f, stub::SoundManager_get_Instance(f), id);
}

// Moves the selection by one unless the selected item still slides or the list has fewer than
// two items; `forward` wraps from the last item to the first, backward from the first to the
// last.
void MoveSelection(Frame& f, gref<MenuScreen> self, bool forward) {
  if (ScreenItem(f, self, self->selection)->moving) return;
  const int32_t count = ScreenItemCount(f, self);
  if (count < 2) return;
  if (forward) {
    self->selection = self->selection == count - 1 ? 0 : self->selection + 1;
  } else {
    self->selection = self->selection == 0 ? count - 1 : self->selection - 1;
  }
  script::CallVirtual(f, self, kSlotScreenLayoutWindow, self->areaSize, self->areaScale,
                      self->areaOffset);
  PlaySound(f, kSoundMove);
}

void StepCurrent(Frame& f, gref<MenuScreen> self, uint32_t item_slot) {
  const gref<MenuItem> item = ScreenItem(f, self, self->current);
  if (item->hasValue) script::CallVirtual(f, item, item_slot);
  PlaySound(f, kSoundStep);
}

// The spread each slot of the n-item arrangements takes: +1 the plus group, -1 the minus group,
// 0 none (slot 0, and slot 2 of four items).
constexpr int8_t kSpread[9][9] = {
    {0},
    {0, 1},
    {0, 1, -1},
    {0, 1, 0, -1},
    {0, 1, 1, -1, -1},
    {0, 1, 1, -1, -1, -1},
    {0, 1, 1, 1, -1, -1, -1},
    {0, 1, 1, 1, -1, -1, -1, -1},
    {0, 1, 1, 1, 1, -1, -1, -1, -1},
};

// The first base-position slot of the n-item arrangement (n from 1): 2 floats per slot of the
// arrangements before it.
constexpr uint32_t BaseOffset(int32_t n) { return static_cast<uint32_t>((n - 1) * n); }

}  // namespace

void MenuScreen_SelectPrevious(Frame& f, gref<MenuScreen> self) { MoveSelection(f, self, false); }
void MenuScreen_SelectNext(Frame& f, gref<MenuScreen> self) { MoveSelection(f, self, true); }

void MenuScreen_StepItemForward(Frame& f, gref<MenuScreen> self) {
  StepCurrent(f, self, kSlotItemStepForward);
}
void MenuScreen_StepItemBack(Frame& f, gref<MenuScreen> self) {
  StepCurrent(f, self, kSlotItemStepBack);
}

// One pass per layout slot from the selection on, wrapping around the items: with more slots than
// items the last visit of an item decides its slot and focus; items beyond the slots stay.
void MenuScreen_LayoutWindow(Frame& f, gref<MenuScreen> self, unity::Vector2 size,
                             unity::Vector2 scale, unity::Vector2 offset) {
  if (!self->shown) return;
  if (ScreenItemCount(f, self) == 0) return;
  LayoutWindowSlots(f, self, size, scale, offset, nullptr);
}

void LayoutWindowSlots(Frame& f, gref<MenuScreen> self, unity::Vector2 size, unity::Vector2 scale,
                       unity::Vector2 offset, void (*before_move)(Frame&, gref<MenuScreen>)) {
  const int32_t count = ScreenItemCount(f, self);
  const gref<ArrayOf<unity::Vector2>> slots = self->layoutSlots;
  if (!slots) managed::ThrowNullReference();
  int32_t k = self->selection;
  for (uint32_t j = 0; j < slots->length(); ++j) {
    const gref<MenuItem> item = ScreenItem(f, self, k);
    if (j == 0) {
      self->current = k;
      item->focused = true;
    } else {
      item->focused = false;
      fn::MenuItem_HideHighlight(f, item);
    }
    if (before_move) before_move(f, self);
    script::CallVirtual(f, item, kSlotItemMoveTo, slots->at(j), size, scale, offset);
    k = k + 1;
    if (k == count) k = 0;
  }
}

void MenuScreen_LayoutAll(Frame& f, gref<MenuScreen> self, unity::Vector2 size,
                          unity::Vector2 scale, unity::Vector2 offset) {
  if (ScreenItemCount(f, self) == 0) return;
  self->areaSize = size;
  self->areaScale = scale;
  self->areaOffset = offset;
  for (int32_t i = 0; i < ScreenItemCount(f, self); ++i) {
    const gref<MenuItem> item = ScreenItem(f, self, i);
    if (i == self->current) {
      item->focused = true;
      if (!self->shown) {
        fn::MenuItem_HideHighlight(f, item);
      } else if (item->hasValue) {
        fn::MenuItem_ShowHighlight(f, item);
      }
    } else {
      item->focused = false;
      fn::MenuItem_HideHighlight(f, item);
    }
    const gref<ArrayOf<unity::Vector2>> slots = self->layoutSlots;
    if (!slots) managed::ThrowNullReference();
    fn::MenuItem_PlaceAt(f, item, slots->at(static_cast<uint32_t>(i)), size, scale, offset);
  }
}

void MenuScreen_SetSelection(Frame&, gref<MenuScreen> self, int32_t index) {
  self->selection = index;
}

void MenuScreen_BuildLayoutSlots(Frame& f, gref<MenuScreen> self) {
  const int32_t n = ScreenItemCount(f, self);
  if (n >= 1 && n <= 9) {
    const Array<unity::Vector2> slots =
        managed::NewArray<unity::Vector2>(SlotClass(f, kClassVector2), static_cast<uint32_t>(n));
    self->layoutSlots = slots;
    const uint32_t base = kScrSlotBase + BaseOffset(n);
    for (int32_t k = 0; k < n; ++k) {
      const double bx = SlotFloat(f, base + 2 * static_cast<uint32_t>(k));
      const double by = SlotFloat(f, base + 2 * static_cast<uint32_t>(k) + 1);
      const int8_t spread = kSpread[n - 1][k];
      const double spread_x = script::Widen(self->slotSpreadX);
      const float x = spread > 0   ? script::ToSingle(spread_x + bx)
                      : spread < 0 ? script::ToSingle(bx - spread_x)
                                   : static_cast<float>(bx);
      const float y =
          k == 0 ? static_cast<float>(by) : script::ToSingle(script::Widen(self->slotOffsetY) + by);
      slots->set(static_cast<uint32_t>(k), unity::Vector2{x, y});
    }
    return;
  }
  if (n <= 0) return;
  const float count = static_cast<float>(n);
  const float step = script::ToSingle(script::Widen(SlotFloat(f, kScrRingSweep)) / count);
  const Array<unity::Vector2> slots =
      managed::NewArray<unity::Vector2>(SlotClass(f, kClassVector2), static_cast<uint32_t>(n));
  self->layoutSlots = slots;
  const unity::Vector2 centre{SlotFloat(f, kScrRingCentreX), SlotFloat(f, kScrRingCentreY)};
  const double radius = SlotFloat(f, kScrRingRadius);
  for (int32_t i = 0; static_cast<float>(i) < count; ++i) {
    const float angle = script::ToSingle(static_cast<double>(static_cast<float>(i)) * step);
    const float ox = script::ToSingle(radius * stub::Mathf_Cos(f, angle));
    const float oy = script::ToSingle(radius * stub::Mathf_Sin(f, angle));
    const unity::Vector2 offset{ox, oy};
    const float x = stub::Vector2_op_Addition(f, centre, offset).x;
    const float y = stub::Vector2_op_Addition(f, centre, offset).y;
    slots->set(static_cast<uint32_t>(i),
               unity::Vector2{x, script::ToSingle(script::Widen(SlotFloat(f, kScrRingMirror)) -
                                                  script::Widen(y))});
  }
}
