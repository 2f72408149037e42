// The call stubs of the screen effects: the operations they reach by the effects' own numbers
// (written on each line of the fragment), in the slots below the classes' blocks.
#pragma once

#include "engine_values.h"
#include "library.h"

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "screen_effect_stubs.functions.inc"
#include "script/fragment.h"
