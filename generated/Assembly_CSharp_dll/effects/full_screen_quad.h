// FullScreenQuad: draws one quad with every pass of a material in an orthographic projection,
// making the material from its shader text on first use.
#pragma once

#include "library.h"

struct FullScreenQuad {
  Object header;
  bref<Object> material;  // 0x08: made by the first Draw
};
GUEST_FIELD(FullScreenQuad, material, 0x08);
GUEST_SIZE(FullScreenQuad, 0x0C);

inline constexpr int32_t kFsqQuads = 7;  // the immediate primitive mode of quads

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/full_screen_quad.functions.inc"
#include "script/fragment.h"
