// LookAtCamera: the behaviour that keeps its object turned toward a target, at once or damped (a
// fraction of the way each frame, the fraction growing with the frame time).
#pragma once

#include "library.h"

struct LookAtCamera {
  managed::EngineObject header;
  bref<Object> lookTarget;  // 0x10: a Transform
  be<float> turnDamping;    // 0x14: times the frame time, the fraction of a damped turn
  bbool smoothTurn;         // 0x18: damped, else instant
  uint8_t pad19[3];
};
GUEST_FIELD(LookAtCamera, lookTarget, 0x10);
GUEST_FIELD(LookAtCamera, turnDamping, 0x14);
GUEST_FIELD(LookAtCamera, smoothTurn, 0x18);
GUEST_SIZE(LookAtCamera, 0x1C);

inline constexpr uint32_t kSlotLacTurnToTarget = 0x38;
inline constexpr uint32_t kSlotLacFreezeBody = 0x3C;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "look_at_camera.functions.inc"
#include "script/fragment.h"
