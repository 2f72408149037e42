// SceneEvents: the scene event channel. Not built yet: its static operation the central manager
// calls.
#pragma once

#include "library.h"

struct SceneEvents;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/scene_events.functions.inc"
#include "script/fragment.h"
