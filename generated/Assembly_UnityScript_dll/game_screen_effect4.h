// GameScreenEffect4: a full-screen image effect on its camera that draws each rendered frame
// through a material made from its shader, with the viewport point of a target (as its view
// camera sees it) passed to the material as a vector before each draw. The level gives `target`
// and `viewCamera`; no code of the class writes them.
#pragma once

#include "game_screen_effect.h"

struct GameScreenEffect4 {
  managed::EngineObject header;
  bref<Object> effectShader;    // 0x10
  bref<Object> effectMaterial;  // 0x14: made from effectShader, kept from frame to frame
  bref<Object> target;          // 0x18: a transform
  bref<Object> viewCamera;      // 0x1C: the camera whose viewport places the target
};
GUEST_FIELD(GameScreenEffect4, effectShader, 0x10);
GUEST_FIELD(GameScreenEffect4, effectMaterial, 0x14);
GUEST_FIELD(GameScreenEffect4, target, 0x18);
GUEST_FIELD(GameScreenEffect4, viewCamera, 0x1C);
GUEST_SIZE(GameScreenEffect4, 0x20);

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "game_screen_effect4.functions.inc"
#include "script/fragment.h"
