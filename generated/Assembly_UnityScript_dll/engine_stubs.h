// The late library's stubs of the engine's operations (UnityEngine) it calls through its call
// stubs, and the engine classes it names.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "engine_stubs.functions.inc"
#include "script/fragment.h"
