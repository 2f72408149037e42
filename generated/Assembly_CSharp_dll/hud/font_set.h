// FontSet: the game's fonts. Not built yet: the operations the message label calls.
#pragma once

#include "library.h"

struct FontSet;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/font_set.functions.inc"
#include "script/fragment.h"
