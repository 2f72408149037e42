// PlainShaderFilter: renders the camera's image through its base's material as it is.
// Its start, material and disable are its base's.
#pragma once

#include "screen_filter_base.h"

struct PlainShaderFilter {
  ScreenFilterBase base;  // 0x00: the shader and the material
};

GUEST_SIZE(PlainShaderFilter, 0x18);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "plain_shader_filter.functions.inc"
#include "script/fragment.h"
