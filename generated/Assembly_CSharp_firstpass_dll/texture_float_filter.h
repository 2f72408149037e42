// TextureFloatFilter: renders the camera's image through its base's material with a texture and
// a float setting handed to it, the texture first.
// Its start, material and disable are its base's.
#pragma once

#include "screen_filter_base.h"

struct TextureFloatFilter {
  ScreenFilterBase base;  // 0x00: the shader and the material
  bref<Object> texture;   // 0x18: the texture property's value
  be<float> amount;       // 0x1C: the float property's value, as it is
};
GUEST_FIELD(TextureFloatFilter, texture, 0x18);
GUEST_FIELD(TextureFloatFilter, amount, 0x1C);
GUEST_SIZE(TextureFloatFilter, 0x20);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "texture_float_filter.functions.inc"
#include "script/fragment.h"
