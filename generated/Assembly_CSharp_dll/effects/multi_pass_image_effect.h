// MultiPassImageEffect: the game's full-screen glow. Each rendered frame it down-samples the image
// into a quarter-size buffer, blurs it over a number of four-tap passes between two buffers, copies
// the image into the destination and composites the blurred buffer over it. It keeps three
// shader and material pairs of its own (composite, blur, down-sample) on the engine's behaviour
// base.
#pragma once

#include "library.h"

struct MultiPassImageEffect {
  managed::EngineObject header;
  bref<Object> compositeShader;     // 0x10
  bref<Object> compositeMaterial;   // 0x14: made on first use; destroyed when disabled
  bref<Object> blurShader;          // 0x18
  bref<Object> blurMaterial;        // 0x1C: made on first use; destroyed when disabled
  bref<Object> downsampleShader;    // 0x20: must be set (tested at start)
  bref<Object> downsampleMaterial;  // 0x24: made on first use; kept for the effect's life
  be<float> intensity;              // 0x28: the glow's strength, clamped every frame
  be<int32_t> iterations;           // 0x2C: blur passes, clamped to 0..30 every frame
  be<float> spread;                 // 0x30: growth of the tap offset per pass, clamped
  Colour tint;                      // 0x34: the down-sample pass's colour
};
GUEST_FIELD(MultiPassImageEffect, compositeShader, 0x10);
GUEST_FIELD(MultiPassImageEffect, compositeMaterial, 0x14);
GUEST_FIELD(MultiPassImageEffect, blurShader, 0x18);
GUEST_FIELD(MultiPassImageEffect, blurMaterial, 0x1C);
GUEST_FIELD(MultiPassImageEffect, downsampleShader, 0x20);
GUEST_FIELD(MultiPassImageEffect, downsampleMaterial, 0x24);
GUEST_FIELD(MultiPassImageEffect, intensity, 0x28);
GUEST_FIELD(MultiPassImageEffect, iterations, 0x2C);
GUEST_FIELD(MultiPassImageEffect, spread, 0x30);
GUEST_FIELD(MultiPassImageEffect, tint, 0x34);
GUEST_SIZE(MultiPassImageEffect, 0x44);

// The default and the range of the blur passes, the materials' hide flags, the buffers' divisor
// and the taps of a blur pass.
inline constexpr int32_t kMpieDefaultIterations = 3;
inline constexpr int32_t kMpieMaxIterations = 30;
inline constexpr int32_t kMpieMaterialHideFlags = 13;
inline constexpr int32_t kMpieBufferDivisor = 4;
inline constexpr int32_t kMpieTaps = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/multi_pass_image_effect.functions.inc"
#include "script/fragment.h"
