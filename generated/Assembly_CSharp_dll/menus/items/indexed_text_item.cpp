// IndexedTextItem: the shared table of value text ids, filled at the first preparation, the value
// by index, and the look.
#include "menus/items/indexed_text_item.h"

#include "class_library_stubs.h"
#include "menus/items/alt_style_item.h"

namespace {

gref<IndexedTextItemStatics> Table(Frame& f) {
  return script::Statics<IndexedTextItemStatics>(f, SlotClass(f, kClassIndexedTextItem));
}

}  // namespace

void IndexedTextItem_cctor(Frame& f) {
  Table(f)->ValueTextIds = managed::NewArray<int32_t>(SlotClass(f, kClassInt32), kIndexedTextCount);
  Table(f)->valueTextIdsFilled = false;
}

// Each index names its own text but the first two, which are swapped.
void IndexedTextItem_Prepare(Frame& f, gref<IndexedTextItem> self) {
  if (!Table(f)->valueTextIdsFilled) {
    const gref<ArrayOf<int32_t>> ids = Table(f)->ValueTextIds;
    ids->set(1, 0);
    ids->set(0, 1);
    for (int32_t i = 2; i < kIndexedTextCount; ++i) ids->set(static_cast<uint32_t>(i), i);
    Table(f)->valueTextIdsFilled = true;
  }
  script::CallVirtual(f, self, kSlotItemBuildTexts);
}

void IndexedTextItem_Apply(Frame& f, gref<IndexedTextItem> self) {
  const gref<ArrayOf<int32_t>> ids = Table(f)->ValueTextIds;
  self->base.valueTextId = ids->at(static_cast<uint32_t>(self->textIndex.get()));
}

void IndexedTextItem_Activate(Frame&, gref<IndexedTextItem>) {}

// Always with a background; the height stays as it is.
void IndexedTextItem_ApplyDefaultStyle(Frame& f, gref<IndexedTextItem> self) {
  ApplyItemStyle(f, gref<MenuItem>(self.address), kItiStyle, true, kAsiBackgroundPrefab);
}
