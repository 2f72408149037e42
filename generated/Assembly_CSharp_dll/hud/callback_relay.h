// CallbackRelay: holds one callback that other code stores and runs it when Relay is called, so
// whoever reaches the behaviour can run code bound elsewhere.
#pragma once

#include "library.h"

struct CallbackRelay {
  managed::EngineObject header;
  bref<managed::Delegate> callback;  // 0x10: written by the code that uses the relay
};
GUEST_FIELD(CallbackRelay, callback, 0x10);
GUEST_SIZE(CallbackRelay, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/callback_relay.functions.inc"
#include "script/fragment.h"
