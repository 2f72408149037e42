// OrbitCamera: the behaviour of a camera that orbits a target at a fixed distance, turned by two
// input axes: the yaw without limit, the pitch wrapped once and held between two whole-degree
// limits.
#pragma once

#include "library.h"

struct OrbitCamera {
  managed::EngineObject header;
  bref<Object> target;        // 0x10: a Transform
  be<float> orbitDistance;    // 0x14
  be<float> yawSpeed;         // 0x18
  be<float> pitchSpeed;       // 0x1C
  be<int32_t> pitchMin;       // 0x20: degrees
  be<int32_t> pitchMax;       // 0x24: degrees
  be<float> yaw;              // 0x28: never wrapped
  be<float> pitch;            // 0x2C
};
GUEST_FIELD(OrbitCamera, target, 0x10);
GUEST_FIELD(OrbitCamera, orbitDistance, 0x14);
GUEST_FIELD(OrbitCamera, yawSpeed, 0x18);
GUEST_FIELD(OrbitCamera, pitchSpeed, 0x1C);
GUEST_FIELD(OrbitCamera, pitchMin, 0x20);
GUEST_FIELD(OrbitCamera, pitchMax, 0x24);
GUEST_FIELD(OrbitCamera, yaw, 0x28);
GUEST_FIELD(OrbitCamera, pitch, 0x2C);
GUEST_SIZE(OrbitCamera, 0x30);

inline constexpr uint32_t kSlotOcCameraUpdate = 0x38;
inline constexpr uint32_t kSlotOcInitialiseAngles = 0x3C;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "orbit_camera.functions.inc"
#include "script/fragment.h"
