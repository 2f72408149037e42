// CameraFocus: the focus component of the player the camera follows. Not built yet: its flag.
#pragma once

#include "library.h"

struct CameraFocus {
  managed::EngineObject header;
  uint8_t pad10[0x18 - 0x10];
  bbool focused;  // 0x18
};
GUEST_FIELD(CameraFocus, focused, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/camera_focus.functions.inc"
#include "script/fragment.h"
