// GameScreenEffect5: a full-screen fade around a point. Each rendered frame its fade amount steps
// towards clear or towards full (by its fade direction, switched from outside), and the image is
// drawn through its material with the tracked object's viewport point and the fade amount.
#pragma once

#include "library.h"

struct GameScreenEffect5 {
  managed::EngineObject header;
  bref<Object> shader;      // 0x10: looked up by name at start when missing
  bref<Object> material;    // 0x14: made from shader by the base, kept
  bref<Object> target;      // 0x18: a component whose transform's position is projected
  bref<Object> viewCamera;  // 0x1C: the camera that projects it
  be<float> fadeAmount;     // 0x20: the vector parameter's fourth component
  bbool fadingOut;          // 0x24: set: fadeAmount steps down; clear: up
  uint8_t pad25[3];
};
GUEST_FIELD(GameScreenEffect5, shader, 0x10);
GUEST_FIELD(GameScreenEffect5, material, 0x14);
GUEST_FIELD(GameScreenEffect5, target, 0x18);
GUEST_FIELD(GameScreenEffect5, viewCamera, 0x1C);
GUEST_FIELD(GameScreenEffect5, fadeAmount, 0x20);
GUEST_FIELD(GameScreenEffect5, fadingOut, 0x24);
GUEST_SIZE(GameScreenEffect5, 0x28);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/game_screen_effect5.functions.inc"
#include "script/fragment.h"
