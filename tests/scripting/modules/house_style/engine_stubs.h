// The engine's operations this library calls, through its call stubs.
#pragma once

#include "library.h"

#define FN_LIBRARY kHouseStyle
#define FN_FRAGMENT "engine_stubs.functions.inc"
#include "script/fragment.h"
