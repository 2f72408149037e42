// PlayerTriggerSet: a component with the triggers handed to a player and the player's character.
// Nothing makes it any more: the trigger release (AttachPlayerTriggers) gives the character's
// object a TriggerSwitchOffSequence, which holds the same two fields at the same offsets and
// switches the triggers off.
#pragma once

#include "library.h"

struct PlayerTriggerSet {
  managed::EngineObject header;
  bref<managed::List> triggers;  // 0x10: of TwoStateTrigger
  bref<Object> character;        // 0x14: the player's PlayerCharacter
};
GUEST_FIELD(PlayerTriggerSet, triggers, 0x10);
GUEST_FIELD(PlayerTriggerSet, character, 0x14);
GUEST_SIZE(PlayerTriggerSet, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/player_trigger_set.functions.inc"
#include "script/fragment.h"
