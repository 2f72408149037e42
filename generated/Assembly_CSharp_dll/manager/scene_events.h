// SceneEvents: the scene event channel the central manager and the menu loader tell after a scene
// load (a name and a number). Nothing in the game listens on it: the call is made and has no
// effect.
#pragma once

#include "library.h"

struct SceneEvents {
  Object header;  // no instance fields
};
GUEST_SIZE(SceneEvents, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/scene_events.functions.inc"
#include "script/fragment.h"
