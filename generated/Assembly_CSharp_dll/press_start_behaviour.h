// PressStartBehaviour: the title screen's press-start behaviour. Not built yet: the query the input
// source registry calls.
#pragma once

#include "library.h"

struct PressStartBehaviour;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "press_start_behaviour.functions.inc"
#include "script/fragment.h"
