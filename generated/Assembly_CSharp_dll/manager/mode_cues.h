// ModeCues: the cues the central manager plays when a level is set up (cue A after the set-up
// fade, cue B with the mode's start). The stand-in data has no cue content, so each cue is logged
// and nothing else happens.
#pragma once

#include "library.h"

struct ModeCues {
  Object header;  // no instance fields
};
GUEST_SIZE(ModeCues, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/mode_cues.functions.inc"
#include "script/fragment.h"
