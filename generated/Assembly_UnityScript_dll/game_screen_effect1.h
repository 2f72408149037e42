// GameScreenEffect1: a full-screen image effect on its camera that draws each rendered frame
// through a material made from its shader (looked up by name at start when the level gives none).
#pragma once

#include "game_screen_effect.h"

struct GameScreenEffect1 {
  managed::EngineObject header;
  bref<Object> effectShader;    // 0x10
  bref<Object> effectMaterial;  // 0x14: made from effectShader, kept from frame to frame
};
GUEST_FIELD(GameScreenEffect1, effectShader, 0x10);
GUEST_FIELD(GameScreenEffect1, effectMaterial, 0x14);
GUEST_SIZE(GameScreenEffect1, 0x18);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "game_screen_effect1.functions.inc"
#include "script/fragment.h"
