// BlurFilter: a quarter-size four-tap blur of the camera's image. One four-tap pass shrinks the
// image, a number of four-tap passes whose taps spread further each pass blur it between two
// quarter-size temporaries, and the last one written is copied into the destination. Every
// instance draws through one material made from the shader text of the class.
#pragma once

#include "screen_filter_base.h"

struct BlurFilter {
  managed::EngineObject header;
  be<int32_t> blurPasses;  // 0x10: blur passes after the shrinking one (none at 0 or less)
  be<float> tapSpread;     // 0x14: growth of the tap offset from pass to pass
};
GUEST_FIELD(BlurFilter, blurPasses, 0x10);
GUEST_FIELD(BlurFilter, tapSpread, 0x14);
GUEST_SIZE(BlurFilter, 0x18);

struct BlurFilterStatics {
  bref<String> blurShaderText;  // 0x00: set by the class initialiser
  bref<Object> sharedMaterial;  // 0x04: every instance's; kept (destroyed) after a disable
};
GUEST_FIELD(BlurFilterStatics, blurShaderText, 0x00);
GUEST_FIELD(BlurFilterStatics, sharedMaterial, 0x04);
GUEST_SIZE(BlurFilterStatics, 8);

inline constexpr int32_t kBfDefaultPasses = 3;
inline constexpr int32_t kBfSideDivisor = 4;  // the temporaries' sides: the source's by 4

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "blur_filter.functions.inc"
#include "script/fragment.h"

// For the two four-tap blurs: a new array of four tap offsets made of o, in the order of the
// signs given (x then y of each tap, +1 or -1).
uint32_t FourTaps(script::Frame& f, float o, const int (&signs)[4][2]);
// The pass loop both blurs share: passes from a into b, b into a, ... while the pass index is
// below the count (read before every pass); the texture written last.
template <typename Pass>
uint32_t AlternatingPasses(uint32_t a, uint32_t b, const be<int32_t>& count, Pass pass) {
  bool into_b = true;
  for (int32_t i = 0; i < count; ++i) {
    if (into_b) {
      pass(a, b, i);
    } else {
      pass(b, a, i);
    }
    into_b = !into_b;
  }
  return into_b ? a : b;
}
