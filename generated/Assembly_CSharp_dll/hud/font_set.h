// FontSet: the game's one text look (plain singleton): the font every text gets, two text
// materials and a base character size. Display and menu scripts hand it every text they make or
// set up; FontSetInstaller fills it from a scene's assets.
#pragma once

#include "library.h"

struct FontSet {
  Object header;
  bref<Object> primaryMaterial;    // 0x08: given to renderers by Apply and ApplyScaled
  bref<Object> secondaryMaterial;  // 0x0C: given to renderers by ApplySecondary
  bref<Object> font;               // 0x10: given to every text
  be<float> characterSize;         // 0x14: base size that ApplyScaled multiplies a text's own by
};
GUEST_FIELD(FontSet, primaryMaterial, 0x08);
GUEST_FIELD(FontSet, secondaryMaterial, 0x0C);
GUEST_FIELD(FontSet, font, 0x10);
GUEST_FIELD(FontSet, characterSize, 0x14);
GUEST_SIZE(FontSet, 0x18);

struct FontSetStatics {
  bref<FontSet> instance;  // 0x00: made by the class initialisation
};
GUEST_SIZE(FontSetStatics, 4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/font_set.functions.inc"
#include "script/fragment.h"
