// Zandrel.Bench.Adder: static methods that add two integers, directly or by calling Add, and
// two that add an integer to the value of a box they are handed: through the reference's checked
// read (a null box raises the null-reference exception) and through its raw host address, the
// same read without the null test.
#pragma once

#include "library.h"

struct AdderBox {
  be<int32_t> value;  // 0x00
};
GUEST_FIELD(AdderBox, value, 0x00);
GUEST_SIZE(AdderBox, 4);

#define FN_LIBRARY kBenchCalls
#define FN_FRAGMENT "adder.functions.inc"
#include "script/fragment.h"
