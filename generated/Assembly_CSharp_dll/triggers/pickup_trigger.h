// PickupTrigger: the trigger volume of a pickup, on a child of the pickup object. An object with
// the player tag entering it tells that object's pickup receiver and then destroys the pickup
// (the game object one level up). A pickup is taken once: contacts after the first taking are
// ignored, also those that arrive before the engine carries out the destruction at the frame's
// end, and those of a pickup whose destruction failed.
#pragma once

#include "library.h"

struct PickupTrigger {
  managed::EngineObject header;
  bbool taken;       // 0x10: a receiver has been told
  uint8_t pad11[3];  // 0x11
};
GUEST_FIELD(PickupTrigger, taken, 0x10);
GUEST_SIZE(PickupTrigger, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/pickup_trigger.functions.inc"
#include "script/fragment.h"
