// FloatFunction: the library's function reference of one float to a float (a delegate type),
// with the late-bound call of the language runtime, whose arguments come in an object array.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "float_function.functions.inc"
#include "script/fragment.h"
