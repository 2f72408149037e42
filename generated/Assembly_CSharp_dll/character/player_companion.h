// PlayerCompanion: a companion component that a player's game object may carry, signalled by the
// companion triggers. Not built yet: its three operations, its class handle and the type name
// it is looked up by. FindContactCompanion is the companion triggers' shared contact test.
#pragma once

#include "library.h"

// The companion of an entering object with the player tag (its game object's tag), found under
// the companion type name; null when the tag differs or no live companion is there. A
// component of another class under that name raises the invalid-cast exception.
uint32_t FindContactCompanion(Frame& f, gref<Object> other);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_companion.functions.inc"
#include "script/fragment.h"
