// CompanionPingTrigger: a trigger volume that signals the companion of every object with the player
// tag that enters it. It keeps no state: every entry signals again.
#pragma once

#include "library.h"

struct CompanionPingTrigger {
  managed::EngineObject header;
};
GUEST_SIZE(CompanionPingTrigger, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/companion_ping_trigger.functions.inc"
#include "script/fragment.h"
