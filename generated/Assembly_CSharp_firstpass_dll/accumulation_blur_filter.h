// AccumulationBlurFilter: keeps a trail texture the size of the camera's image from frame to
// frame and blends every new image into it through its base's material before showing it, so
// that moving things leave trails. Its start asks for render textures before its base's checks;
// its disable destroys the trail texture after its base's.
#pragma once

#include "screen_filter_base.h"

struct AccumulationBlurFilter {
  ScreenFilterBase base;      // 0x00: the shader and the material
  bref<Object> trailTexture;  // 0x18: persistent, hidden; kept (destroyed) after a disable
  be<float> blendAmount;      // 0x1C: clamped and stored back at every render
  bbool softenTrail;          // 0x20: the trail shrunk to a quarter and copied back each frame
  uint8_t pad21[3];           // 0x21
};
GUEST_FIELD(AccumulationBlurFilter, trailTexture, 0x18);
GUEST_FIELD(AccumulationBlurFilter, blendAmount, 0x1C);
GUEST_FIELD(AccumulationBlurFilter, softenTrail, 0x20);
GUEST_SIZE(AccumulationBlurFilter, 0x24);

// The soften step's divisor of the source's sides.
inline constexpr int32_t kAbfSoftenDivisor = 4;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "accumulation_blur_filter.functions.inc"
#include "script/fragment.h"
