// CameraFocus: the focus component on the camera rig's object: the central manager sets its flag
// while a focus player is pending and clears it after. Nothing of the game reads the flag, so it
// holds it and does nothing else; it stands in for the game data's own focus component.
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
