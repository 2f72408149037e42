// MessageTrigger: sends a named engine message to whatever enters its volume; in one-shot mode
// only the first object with its tag gets it, after which the trigger removes itself.
#pragma once

#include "library.h"

struct MessageTrigger {
  managed::EngineObject header;
  bref<managed::String> messageName;  // 0x10: the message sent to entering objects
  bref<managed::String> triggerTag;   // 0x14: the tag the one-shot limit applies to
  bbool onceOnly;                     // 0x18
  bbool fired;                        // 0x19: the one shot has been used
  uint8_t pad1A[2];                   // 0x1A
};
GUEST_FIELD(MessageTrigger, messageName, 0x10);
GUEST_FIELD(MessageTrigger, triggerTag, 0x14);
GUEST_FIELD(MessageTrigger, onceOnly, 0x18);
GUEST_FIELD(MessageTrigger, fired, 0x19);
GUEST_SIZE(MessageTrigger, 0x1C);

// The engine's send option under which an object without a handler for the message raises
// nothing.
constexpr int32_t kDontRequireReceiver = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/message_trigger.functions.inc"
#include "script/fragment.h"
