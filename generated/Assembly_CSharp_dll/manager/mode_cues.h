// ModeCues: the cues of the game modes. Not built yet: its static operations the central manager
// calls.
#pragma once

#include "library.h"

struct ModeCues;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/mode_cues.functions.inc"
#include "script/fragment.h"
