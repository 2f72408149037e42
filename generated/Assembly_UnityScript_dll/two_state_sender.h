// TwoStateSender: when another collider enters its trigger, sends one message to that collider's
// object: the first, carrying primaryPayload, while primaryPayload is there; otherwise the second,
// carrying fallbackPayload. Neither message needs a receiver.
#pragma once

#include "library.h"

struct TwoStateSender {
  managed::EngineObject header;
  bref<Object> fallbackPayload;  // 0x10: any object (or none)
  bref<Object> primaryPayload;   // 0x14: an engine object
};
GUEST_FIELD(TwoStateSender, fallbackPayload, 0x10);
GUEST_FIELD(TwoStateSender, primaryPayload, 0x14);
GUEST_SIZE(TwoStateSender, 0x18);

inline constexpr uint32_t kSlotTssScriptBody = 0x38;
inline constexpr uint32_t kSlotTssHandleContact = 0x3C;
inline constexpr uint32_t kSlotTssEmptyHook = 0x40;
// The message option: no receiver needed.
inline constexpr int32_t kTssDontRequireReceiver = 1;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "two_state_sender.functions.inc"
#include "script/fragment.h"
