// StringFieldSwitch: when another collider enters its trigger and that collider's object bears
// the name in matchName, plays firstTarget's animation and, when secondTarget is there, its sound.
// Without firstTarget or with an empty matchName a contact does nothing.
#pragma once

#include "library.h"

struct StringFieldSwitch {
  managed::EngineObject header;
  bref<managed::String> matchName;  // 0x10
  bref<Object> firstTarget;         // 0x14: an animation
  bref<Object> secondTarget;        // 0x18: a sound source
};
GUEST_FIELD(StringFieldSwitch, matchName, 0x10);
GUEST_FIELD(StringFieldSwitch, firstTarget, 0x14);
GUEST_FIELD(StringFieldSwitch, secondTarget, 0x18);
GUEST_SIZE(StringFieldSwitch, 0x1C);

inline constexpr uint32_t kSlotSfsScriptBody = 0x38;
inline constexpr uint32_t kSlotSfsHandleContact = 0x3C;
inline constexpr uint32_t kSlotSfsEmptyHook = 0x40;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "string_field_switch.functions.inc"
#include "script/fragment.h"
