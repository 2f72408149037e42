// PlayerCompanion: the companion component that a player's game object carries, signalled by the
// companion triggers (found on the entering object under the companion type name). The triggers
// rely only on finding a live one there and on its three operations taking their calls; nothing
// of the game reads anything back. So it counts the signals and keeps the last value of each
// value operation, and does nothing else; it stands in for the game data's own companion, which
// no class of the game library describes. The player template carries one.
// FindContactCompanion is the companion triggers' shared contact test.
#pragma once

#include "library.h"

struct PlayerCompanion {
  managed::EngineObject header;
  be<int32_t> signals;      // 0x10: Signal calls so far
  be<int32_t> firstValue;   // 0x14: the value of the last TakeFirst (0 before one)
  be<int32_t> secondValue;  // 0x18: the value of the last TakeSecond (0 before one)
};
GUEST_FIELD(PlayerCompanion, signals, 0x10);
GUEST_FIELD(PlayerCompanion, firstValue, 0x14);
GUEST_FIELD(PlayerCompanion, secondValue, 0x18);
GUEST_SIZE(PlayerCompanion, 0x1C);

// The companion of an entering object with the player tag (its game object's tag), found under
// the companion type name; null when the tag differs or no live companion is there. A
// component of another class under that name raises the invalid-cast exception.
uint32_t FindContactCompanion(Frame& f, gref<Object> other);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_companion.functions.inc"
#include "script/fragment.h"
