// BlurGlowFilter: a glow over the camera's image. The image is drawn through a down-sample
// material tinted by a colour setting into a quarter-size temporary, blurred by a clamped number
// of four-tap passes between two quarter-size temporaries, the image is copied unchanged into the
// destination, and the blur is drawn over it through a composite material whose alpha comes from
// the glow strength. Its three materials come from three shader pairs: the first serves the
// composite, the second the blur and the third the down-sample.
#pragma once

#include "screen_filter_base.h"

struct BlurGlowFilter {
  managed::EngineObject header;
  bref<Object> firstShader;     // 0x10: the composite's
  bref<Object> firstMaterial;   // 0x14
  bref<Object> secondShader;    // 0x18: the blur's
  bref<Object> secondMaterial;  // 0x1C
  bref<Object> thirdShader;     // 0x20: the down-sample's; the only one tested for none
  bref<Object> thirdMaterial;   // 0x24
  be<float> glowStrength;       // 0x28: clamped and stored back at every render
  be<int32_t> blurPasses;       // 0x2C: clamped to 0..30 and stored back
  be<float> tapSpread;          // 0x30: clamped and stored back
  Colour tintColour;            // 0x34: the down-sample's colour (its alpha divided)
};
GUEST_FIELD(BlurGlowFilter, firstShader, 0x10);
GUEST_FIELD(BlurGlowFilter, thirdMaterial, 0x24);
GUEST_FIELD(BlurGlowFilter, glowStrength, 0x28);
GUEST_FIELD(BlurGlowFilter, blurPasses, 0x2C);
GUEST_FIELD(BlurGlowFilter, tapSpread, 0x30);
GUEST_FIELD(BlurGlowFilter, tintColour, 0x34);
GUEST_SIZE(BlurGlowFilter, 0x44);

inline constexpr int32_t kBgfDefaultPasses = 3;
inline constexpr int32_t kBgfMaxPasses = 30;
inline constexpr int32_t kBgfSideDivisor = 4;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "blur_glow_filter.functions.inc"
#include "script/fragment.h"
