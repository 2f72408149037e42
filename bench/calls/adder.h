// Zandrel.Bench.Adder: static methods that add two integers, directly or by calling Add.
#pragma once

#include "library.h"

#define FN_LIBRARY kBenchCalls
#define FN_FRAGMENT "adder.functions.inc"
#include "script/fragment.h"
