// FontSetInstaller: installs a scene's font, its two text materials and its character size into
// the font set when its object wakes, before the scene's texts are set up.
#pragma once

#include "library.h"

struct FontSetInstaller {
  managed::EngineObject header;
  bref<Object> firstAsset;   // 0x10: the primary text material
  bref<Object> secondAsset;  // 0x14: the secondary text material
  bref<Object> thirdAsset;   // 0x18: the font
  be<float> characterSize;   // 0x1C
};
GUEST_FIELD(FontSetInstaller, firstAsset, 0x10);
GUEST_FIELD(FontSetInstaller, secondAsset, 0x14);
GUEST_FIELD(FontSetInstaller, thirdAsset, 0x18);
GUEST_FIELD(FontSetInstaller, characterSize, 0x1C);
GUEST_SIZE(FontSetInstaller, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/font_set_installer.functions.inc"
#include "script/fragment.h"
