// The first-pass effects library's stubs of the engine's operations (UnityEngine) it calls
// through its call stubs, and the engine classes it names.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "engine_stubs.functions.inc"
#include "script/fragment.h"
