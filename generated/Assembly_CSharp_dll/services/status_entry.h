// StatusEntry: one row of the ranking screen's row buffers, a plain class that the platform
// services' row copy fills: the player's name, rank and value and the player's platform id.
#pragma once

#include "library.h"

struct StatusEntry {
  Object header;
  bref<managed::String> name;  // 0x08
  be<int32_t> rank;            // 0x0C: counted from 1
  be<int32_t> value;           // 0x10
  be<uint32_t> playerIdHigh;   // 0x14: the 64-bit id, kept as two words (4-byte aligned)
  be<uint32_t> playerIdLow;    // 0x18
};
GUEST_FIELD(StatusEntry, name, 0x08);
GUEST_FIELD(StatusEntry, rank, 0x0C);
GUEST_FIELD(StatusEntry, value, 0x10);
GUEST_FIELD(StatusEntry, playerIdHigh, 0x14);
GUEST_FIELD(StatusEntry, playerIdLow, 0x18);
GUEST_SIZE(StatusEntry, 0x1C);
static_assert(offsetof(StatusEntry, playerIdHigh) % 4 == 0 && alignof(StatusEntry) == 4);

// The 64-bit player id of a row that keeps it as two words (StatusEntry, the platform's
// RankingRow).
template <typename Row>
uint64_t PlayerIdOf(const Row& row) {
  return (static_cast<uint64_t>(row.playerIdHigh.get()) << 32) | row.playerIdLow.get();
}

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/status_entry.functions.inc"
#include "script/fragment.h"
