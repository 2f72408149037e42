// DelayedModeSwitch: after a set number of activations (or at every one, when so set) applies
// one of six actions to its target: a named message, a copy of a template in its place, active,
// enabled, its animation played, inactive. The target defaults to the behaviour's own object;
// an activation is the trigger-enter message, whose collider is not looked at.
#pragma once

#include "library.h"

struct DelayedModeSwitch {
  managed::EngineObject header;
  bref<Object> targetObject;         // 0x10: a game object, a behaviour or another object
  bref<Object> replacementTemplate;  // 0x14: what action 1 copies
  be<int32_t> actionMode;            // 0x18: 0..5; anything else does nothing
  be<int32_t> activationsLeft;       // 0x1C: the action runs when it reaches exactly 0
  bbool actEveryTime;                // 0x20
  uint8_t pad21[3];                  // 0x21
};
GUEST_FIELD(DelayedModeSwitch, targetObject, 0x10);
GUEST_FIELD(DelayedModeSwitch, replacementTemplate, 0x14);
GUEST_FIELD(DelayedModeSwitch, actionMode, 0x18);
GUEST_FIELD(DelayedModeSwitch, activationsLeft, 0x1C);
GUEST_FIELD(DelayedModeSwitch, actEveryTime, 0x20);
GUEST_SIZE(DelayedModeSwitch, 0x24);

inline constexpr int32_t kDmsDefaultAction = 2;
inline constexpr int32_t kDmsDefaultActivations = 1;
// The actions.
inline constexpr uint32_t kDmsSendMessage = 0, kDmsReplace = 1, kDmsActivate = 2, kDmsEnable = 3,
                          kDmsPlayAnimation = 4, kDmsDeactivate = 5;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "delayed_mode_switch.functions.inc"
#include "script/fragment.h"
