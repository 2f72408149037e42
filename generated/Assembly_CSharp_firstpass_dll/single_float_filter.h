// SingleFloatFilter: renders the camera's image through its base's material with its float
// setting, squared, handed to it.
// Its start, material and disable are its base's.
#pragma once

#include "screen_filter_base.h"

struct SingleFloatFilter {
  ScreenFilterBase base;  // 0x00: the shader and the material
  be<float> amount;       // 0x18: squared for the float property
};
GUEST_FIELD(SingleFloatFilter, amount, 0x18);
GUEST_SIZE(SingleFloatFilter, 0x1C);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "single_float_filter.functions.inc"
#include "script/fragment.h"
