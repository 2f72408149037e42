// DistortFilterB: DistortFilterA's fields and render with its own defaults.
#pragma once

#include "distort_filter_a.h"

struct DistortFilterB : DistortFilterA {};
GUEST_SIZE(DistortFilterB, 0x2C);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "distort_filter_b.functions.inc"
#include "script/fragment.h"
