// IndexedTextItem: a menu entry whose value text is one of nine text ids, chosen by the index the
// scene gives it, through a table the class fills once for the whole program. It brings its own
// look, always with a background (the alternate-style item's prefab).
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct IndexedTextItem {
  MenuItem base;
  be<int32_t> textIndex;  // 0xA4: 0 to 8, scene data
};
GUEST_FIELD(IndexedTextItem, textIndex, 0xA4);
GUEST_SIZE(IndexedTextItem, 0xA8);

struct IndexedTextItemStatics {
  bref<ArrayOf<int32_t>> ValueTextIds;  // 0x00: nine text ids by index
  bbool valueTextIdsFilled;             // 0x04
  uint8_t pad05[3];
};
GUEST_FIELD(IndexedTextItemStatics, valueTextIdsFilled, 0x04);
GUEST_SIZE(IndexedTextItemStatics, 8);

constexpr int32_t kIndexedTextCount = 9;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/indexed_text_item.functions.inc"
#include "script/fragment.h"
