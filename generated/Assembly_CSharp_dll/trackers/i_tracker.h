// ITracker: the interface of the trackers a TrackerHelper paces: show and hide the tracker's
// object, ask it to restart from its start index, and move and turn it by one frame's step.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "trackers/i_tracker.functions.inc"
#include "script/fragment.h"
