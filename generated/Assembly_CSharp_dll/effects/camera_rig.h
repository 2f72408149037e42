// CameraRig: the camera rig above the main camera: the singleton the central manager asks for the
// focus owner, and the targets and settings the player character's spotlight points at itself.
// Its class is registered with these fields (a scene's camera rig carries one). The singleton is
// the scene's first live camera rig, found when asked: the rig of the game data keeps no instance
// that any described class sets.
#pragma once

#include "library.h"

// The object whose float at 0x1C is the rig's spotlight setting.
struct CameraRigSettings {
  Object header;
  uint8_t pad08[0x1C - 0x08];
  be<float> value;  // 0x1C
};
GUEST_FIELD(CameraRigSettings, value, 0x1C);

struct CameraRig {
  managed::EngineObject header;
  uint8_t pad10[0x14 - 0x10];
  bref<Object> targetA;                 // 0x14: a transform
  bref<Object> targetB;                 // 0x18: a transform
  be<uint32_t> targetC;                 // 0x1C: a transform, saved and restored as a word
  uint8_t pad20[0x24 - 0x20];
  bref<CameraRigSettings> settings;  // 0x24
};
GUEST_FIELD(CameraRig, targetA, 0x14);
GUEST_FIELD(CameraRig, targetB, 0x18);
GUEST_FIELD(CameraRig, targetC, 0x1C);
GUEST_FIELD(CameraRig, settings, 0x24);
GUEST_SIZE(CameraRig, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/camera_rig.functions.inc"
#include "script/fragment.h"
