// ConditionalObjectCall: at start, on the one platform whose identifier is 9, destroys its own
// game object after a fixed delay; elsewhere it does nothing.
#pragma once

#include "library.h"

struct ConditionalObjectCall {
  managed::EngineObject header;
};
GUEST_SIZE(ConditionalObjectCall, 0x10);

inline constexpr uint32_t kSlotCocScriptBody = 0x38;
inline constexpr uint32_t kSlotCocRunCheck = 0x3C;
// The platform identifier the check waits for.
inline constexpr int32_t kCocPlatform = 9;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "conditional_object_call.functions.inc"
#include "script/fragment.h"
