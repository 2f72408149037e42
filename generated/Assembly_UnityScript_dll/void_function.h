// VoidFunction: the library's function reference of no argument and no result (a delegate type),
// with the late-bound call of the language runtime.
#pragma once

#include "library.h"

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "void_function.functions.inc"
#include "script/fragment.h"
