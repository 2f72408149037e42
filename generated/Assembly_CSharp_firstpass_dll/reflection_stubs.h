// The first-pass effects library's stubs of the engine's and the class library's operations the
// reflecting water calls, and the classes it names.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "reflection_stubs.functions.inc"
#include "script/fragment.h"
