// PlayerCountGate: removes its level object when the match has fewer players than the central
// manager's threshold.
#pragma once

#include "library.h"

struct PlayerCountGate {
  managed::EngineObject header;
};
GUEST_SIZE(PlayerCountGate, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/player_count_gate.functions.inc"
#include "script/fragment.h"
