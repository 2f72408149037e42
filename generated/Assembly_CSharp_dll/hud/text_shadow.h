// TextShadow: gives a text a shadow. At start it makes a child object under the text with a
// second text drawn with its own material (taking the source material's font texture), styled by
// the font set's secondary material and set off by a fixed offset; every frame it copies the
// source's text and its renderer's visibility to the shadow.
#pragma once

#include "library.h"

struct TextShadow {
  managed::EngineObject header;
  bref<Object> sourceText;      // 0x10: looked up on the own object when empty or destroyed
  bref<Object> shadowMaterial;  // 0x14
  bref<Object> shadowText;      // 0x18: made at start
  Vector3 shadowOffset;         // 0x1C
};
GUEST_FIELD(TextShadow, sourceText, 0x10);
GUEST_FIELD(TextShadow, shadowMaterial, 0x14);
GUEST_FIELD(TextShadow, shadowText, 0x18);
GUEST_FIELD(TextShadow, shadowOffset, 0x1C);
GUEST_SIZE(TextShadow, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/text_shadow.functions.inc"
#include "script/fragment.h"
