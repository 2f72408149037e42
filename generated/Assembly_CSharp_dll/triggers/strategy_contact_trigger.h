// StrategyContactTrigger: hands one configured object to the player character that enters its
// volume; the character passes it on to its game-mode strategy, which decides what it means.
#pragma once

#include "library.h"

struct StrategyContactTrigger {
  managed::EngineObject header;
  bref<managed::String> contactTag;  // 0x10: the tag an entering object must carry
  bref<Object> handoverObject;       // 0x14: handed to the character's strategy
  bref<Object> linkedItem;           // 0x18: a round object told by NotifyLinked; set from outside
};
GUEST_FIELD(StrategyContactTrigger, contactTag, 0x10);
GUEST_FIELD(StrategyContactTrigger, handoverObject, 0x14);
GUEST_FIELD(StrategyContactTrigger, linkedItem, 0x18);
GUEST_SIZE(StrategyContactTrigger, 0x1C);

struct StrategyContactTriggerStatics {
  Colour debugColour;  // 0x00
};
GUEST_SIZE(StrategyContactTriggerStatics, 16);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/strategy_contact_trigger.functions.inc"
#include "script/fragment.h"
