// NamedEntriesLoader: a level's behaviour that has the central manager choose the level's named
// slots and the mode's entries (CentralManager.SelectNamedEntries) as the level wakes, before its
// objects start. It stands in for the run-time binding that fills the named entries on the way
// into a level, which no game operation of ours makes: the board, the spawners and the mode
// rules read the entries when they start. The manager has names for scene indexes and modes 0 to
// 5 only; outside them (the bonus level's mode 6, mode 7) it chooses nothing.
#pragma once

#include "library.h"

struct NamedEntriesLoader {
  managed::EngineObject header;
};
GUEST_SIZE(NamedEntriesLoader, 0x10);

// The manager's six-name tables: scene indexes and modes 0 to 5.
constexpr int32_t kNamedEntryTableLength = 6;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/named_entries_loader.functions.inc"
#include "script/fragment.h"
