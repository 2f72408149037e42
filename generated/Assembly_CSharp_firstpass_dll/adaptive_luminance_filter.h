// AdaptiveLuminanceFilter: follows the picture's average luminance over time. Each frame the
// camera's image is reduced to one pixel (a first pass, then halving passes), blended into the
// adapted value at a rate set by the frame time (two persistent 1 x 1 textures that swap roles
// every frame), and the image is drawn into the destination through a material that reads the
// new adapted value. Each kind of pass draws through the material of its own shader pair.
#pragma once

#include "screen_filter_base.h"

struct AdaptiveLuminanceFilter {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> adaptedTextures;  // 0x10: two persistent 1 x 1 textures
  bref<Object> shader1;                         // 0x14: the first pass's
  bref<Object> material1;                       // 0x18
  bref<Object> shader2;                         // 0x1C: the halving passes'
  bref<Object> material2;                       // 0x20
  bref<Object> shader3;                         // 0x24: the adaptation pass's
  bref<Object> material3;                       // 0x28
  bref<Object> shader4;                         // 0x2C: the output pass's
  bref<Object> material4;                       // 0x30
  be<float> adaptationRate;                     // 0x34
  be<float> adaptVectorY;                       // 0x38
  be<float> adaptVectorZ;                       // 0x3C
  be<int32_t> currentIndex;                     // 0x40: the texture of the newest value, 0 or 1
};
GUEST_FIELD(AdaptiveLuminanceFilter, adaptedTextures, 0x10);
GUEST_FIELD(AdaptiveLuminanceFilter, shader1, 0x14);
GUEST_FIELD(AdaptiveLuminanceFilter, material4, 0x30);
GUEST_FIELD(AdaptiveLuminanceFilter, adaptationRate, 0x34);
GUEST_FIELD(AdaptiveLuminanceFilter, currentIndex, 0x40);
GUEST_SIZE(AdaptiveLuminanceFilter, 0x44);

inline constexpr int32_t kAlfAdaptedSize = 1;    // the persistent textures' sides
inline constexpr int32_t kAlfAdaptedDepth = 32;  // and their depth bits

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "adaptive_luminance_filter.functions.inc"
#include "script/fragment.h"
