// CameraRig: the camera rig. Not built yet: the singleton the central manager asks for the focus
// owner.
#pragma once

#include "library.h"

struct CameraRig;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "camera_rig.functions.inc"
#include "script/fragment.h"
