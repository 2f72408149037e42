// PickupReceiver: the component of an object that collects pickups, told by a pickup trigger
// when the object takes its pickup. The trigger relies only on finding one on the entering
// collider's object and on Notify taking the call; nothing of the game reads anything back. So
// it counts the pickups taken and does nothing else; it stands in for the game data's own
// receiver, which no class of the game library describes. The player template carries one.
#pragma once

#include "library.h"

struct PickupReceiver {
  managed::EngineObject header;
  be<int32_t> pickups;  // 0x10: Notify calls so far
};
GUEST_FIELD(PickupReceiver, pickups, 0x10);
GUEST_SIZE(PickupReceiver, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/pickup_receiver.functions.inc"
#include "script/fragment.h"
