// GameScreenEffect2: a full-screen image effect on its camera that draws each rendered frame
// through a material made from its shader, with the target texture of a camera looked up once by
// name (the inset camera) bound to the material before each draw.
#pragma once

#include "game_screen_effect.h"

struct GameScreenEffect2 {
  managed::EngineObject header;
  bref<Object> parameterSource;  // 0x10: a camera, whose target texture the material receives
  bref<Object> effectShader;     // 0x14
  bref<Object> effectMaterial;   // 0x18: made from effectShader, kept from frame to frame
};
GUEST_FIELD(GameScreenEffect2, parameterSource, 0x10);
GUEST_FIELD(GameScreenEffect2, effectShader, 0x14);
GUEST_FIELD(GameScreenEffect2, effectMaterial, 0x18);
GUEST_SIZE(GameScreenEffect2, 0x1C);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "game_screen_effect2.functions.inc"
#include "script/fragment.h"
