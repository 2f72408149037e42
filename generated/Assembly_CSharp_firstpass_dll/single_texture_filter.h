// SingleTextureFilter: renders the camera's image through its base's material with one texture
// setting handed to it.
// Its start, material and disable are its base's.
#pragma once

#include "screen_filter_base.h"

struct SingleTextureFilter {
  ScreenFilterBase base;  // 0x00: the shader and the material
  bref<Object> texture;   // 0x18: the texture property's value
};
GUEST_FIELD(SingleTextureFilter, texture, 0x18);
GUEST_SIZE(SingleTextureFilter, 0x1C);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "single_texture_filter.functions.inc"
#include "script/fragment.h"
