// TextTable: the game's menu and HUD texts in eight language columns (plain class; no instance
// state). Read only through its static field `texts`.
#pragma once

#include "library.h"

constexpr int32_t kTextLanguageCount = 8;  // columns
constexpr int32_t kTextSlotCount = 250;    // entries of a column, indexed by text id
constexpr int32_t kTextFilledCount = 249;  // ids 0..248 hold a text; 249 stays null

using TextColumn = ArrayOf<StringRef>;

struct TextTable {
  Object header;
};
GUEST_SIZE(TextTable, 8);

struct TextTableStatics {
  bref<ArrayOf<gref<TextColumn>>> texts;  // 0x00: 8 columns of 250 texts; null until initialised
};
GUEST_FIELD(TextTableStatics, texts, 0x00);
GUEST_SIZE(TextTableStatics, 4);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "text_table.functions.inc"
#include "script/fragment.h"
