// CarryItem: an item that drifts along the level's x axis until an object with the player tag
// touches it, and then rides on that object (its position raised by the ride height, its
// rotation). It destroys its own game object past either x bound while drifting, when the
// central manager's game state is 0 or 3, and when one of its release operations runs.
#pragma once

#include "library.h"

struct CarryItem {
  managed::EngineObject header;
  bref<Object> carrier;  // 0x10: the game object it rides on; none while drifting
  be<float> maxX;        // 0x14: drifting at or above it releases
  be<float> minX;        // 0x18: drifting at or below it releases
  be<float> driftSpeed;  // 0x1C: x units per game-scaled second; the sign is the direction
};
GUEST_FIELD(CarryItem, carrier, 0x10);
GUEST_FIELD(CarryItem, maxX, 0x14);
GUEST_FIELD(CarryItem, minX, 0x18);
GUEST_FIELD(CarryItem, driftSpeed, 0x1C);
GUEST_SIZE(CarryItem, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/carry_item.functions.inc"
#include "script/fragment.h"
