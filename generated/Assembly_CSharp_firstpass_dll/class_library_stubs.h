// The first-pass effects library's stubs of the class library's (mscorlib) and the scripting
// runtime's operations.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "class_library_stubs.functions.inc"
#include "script/fragment.h"
