// The game library's stubs of the class library's operations (mscorlib) the game library calls
// through its call stubs, and the classes it names.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "class_library_stubs.functions.inc"
#include "script/fragment.h"
