// AiInputSource: the input source of a computer player (an InputSource). Not built yet: its
// operations the input source registry calls.
#pragma once

#include "library.h"

struct AiInputSource;  // no field of it is known yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "ai_input_source.functions.inc"
#include "script/fragment.h"
