// OwnedHazard: a hazard that belongs to a player: while its box volume is switched on it hits
// every player character that enters and credits the hit to its owner.
#pragma once

#include "library.h"

struct OwnedHazard {
  managed::EngineObject header;
  bref<Object> volume;     // 0x10: the object's box volume, cached at start and by the drawing
  be<int32_t> ownerIndex;  // 0x14: the player credited with the hits; set from outside
};
GUEST_FIELD(OwnedHazard, volume, 0x10);
GUEST_FIELD(OwnedHazard, ownerIndex, 0x14);
GUEST_SIZE(OwnedHazard, 0x18);

struct OwnedHazardStatics {
  Colour debugColour;  // 0x00
};
GUEST_SIZE(OwnedHazardStatics, 16);

constexpr int32_t kOwnedHitEvent = 3;  // the manager's event kind of a hit by an owned hazard
constexpr int32_t kOwnedHitSound = 14;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/owned_hazard.functions.inc"
#include "script/fragment.h"
