// The late library's stubs of the class library's operations (mscorlib) and of the language
// runtime's (Boo.Lang).
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "class_library_stubs.functions.inc"
#include "script/fragment.h"
