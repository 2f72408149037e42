// Awards: the console's achievements. Not built yet: the grant the central manager calls.
#pragma once

#include "library.h"

struct Awards;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "awards.functions.inc"
#include "script/fragment.h"
