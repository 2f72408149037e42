// TextStyleOverride: gives its own object a fixed look of its own (material, font and character
// size) in place of the font set's, unless the font set's suppression switch is on.
#pragma once

#include "library.h"

struct TextStyleOverride {
  managed::EngineObject header;
  bref<Object> renderer;    // 0x10: looked up on the own object when null
  bref<Object> text;        // 0x14: the text component; looked up when null
  bref<Object> material;    // 0x18
  bref<Object> font;        // 0x1C
  be<float> characterSize;  // 0x20
};
GUEST_FIELD(TextStyleOverride, renderer, 0x10);
GUEST_FIELD(TextStyleOverride, text, 0x14);
GUEST_FIELD(TextStyleOverride, material, 0x18);
GUEST_FIELD(TextStyleOverride, font, 0x1C);
GUEST_FIELD(TextStyleOverride, characterSize, 0x20);
GUEST_SIZE(TextStyleOverride, 0x24);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/text_style_override.functions.inc"
#include "script/fragment.h"
