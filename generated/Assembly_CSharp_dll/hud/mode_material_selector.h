// ModeMaterialSelector: dresses a renderer for the game mode when it starts, with the material
// the scene lists for that mode.
#pragma once

#include "library.h"

struct ModeMaterialSelector {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> modeMaterials;  // 0x10: by game mode
  bref<Object> targetRenderer;                // 0x14: looked up on the own object when empty
};
GUEST_FIELD(ModeMaterialSelector, modeMaterials, 0x10);
GUEST_FIELD(ModeMaterialSelector, targetRenderer, 0x14);
GUEST_SIZE(ModeMaterialSelector, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/mode_material_selector.functions.inc"
#include "script/fragment.h"
