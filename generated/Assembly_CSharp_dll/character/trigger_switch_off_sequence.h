// TriggerSwitchOffSequence: on a player's character object, switches the player's owned
// two-state triggers off one after another: a first delay, then one trigger per interval of
// scaled time, and it removes itself once its queue is empty. A queued trigger that the player
// no longer owns is dropped without a wait. The queue is a generic list taken first in, first
// out (its front is entry 0); its creator fills it in registry order.
#pragma once

#include "library.h"

struct PlayerCharacter;

struct TriggerSwitchOffSequence {
  managed::EngineObject header;
  bref<managed::List> Triggers;    // 0x10: TwoStateTrigger references still to examine
  bref<PlayerCharacter> Player;    // 0x14: whose triggers are switched off
  be<float> FirstDelay;            // 0x18: seconds before the first switch-off
  be<float> Interval;              // 0x1C: seconds between two switch-offs
  be<float> Timer;                 // 0x20: countdown to the next step
};
GUEST_FIELD(TriggerSwitchOffSequence, Triggers, 0x10);
GUEST_FIELD(TriggerSwitchOffSequence, Player, 0x14);
GUEST_FIELD(TriggerSwitchOffSequence, FirstDelay, 0x18);
GUEST_FIELD(TriggerSwitchOffSequence, Interval, 0x1C);
GUEST_FIELD(TriggerSwitchOffSequence, Timer, 0x20);
GUEST_SIZE(TriggerSwitchOffSequence, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/trigger_switch_off_sequence.functions.inc"
#include "script/fragment.h"
