// NamedEntryList: the game objects of two prefab sets of the current level (plain class).
#pragma once

#include "library.h"

struct NamedEntryList {
  Object header;
  bref<managed::List> Entries;        // 0x08: growable list of game objects
  bref<ArrayOf<gref<Object>>> Slots;  // 0x0C: exactly 5 game objects
  bref<Object> SpecialEntry;          // 0x10
};
GUEST_FIELD(NamedEntryList, Entries, 0x08);
GUEST_FIELD(NamedEntryList, Slots, 0x0C);
GUEST_FIELD(NamedEntryList, SpecialEntry, 0x10);
GUEST_SIZE(NamedEntryList, 0x14);

constexpr int32_t kNamedEntrySlots = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/named_entry_list.functions.inc"
#include "script/fragment.h"
