// The game library's stubs of the engine's operations (UnityEngine) the game library calls through
// its call stubs, and the engine classes it names.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "engine_stubs.functions.inc"
#include "script/fragment.h"
