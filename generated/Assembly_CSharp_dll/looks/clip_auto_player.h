// ClipAutoPlayer: plays one clip of an animation at a fixed speed when it starts, and again on
// the frame after its request flag is set.
#pragma once

#include "library.h"

struct ClipAutoPlayer {
  managed::EngineObject header;
  bref<Object> animation;          // 0x10
  bref<managed::String> clipName;  // 0x14
  bbool playRequested;             // 0x18: play again on the next frame
  uint8_t pad19[3];                // 0x19
  be<float> clipSpeed;             // 0x1C: ignores the time factor
};
GUEST_FIELD(ClipAutoPlayer, animation, 0x10);
GUEST_FIELD(ClipAutoPlayer, clipName, 0x14);
GUEST_FIELD(ClipAutoPlayer, playRequested, 0x18);
GUEST_FIELD(ClipAutoPlayer, clipSpeed, 0x1C);
GUEST_SIZE(ClipAutoPlayer, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/clip_auto_player.functions.inc"
#include "script/fragment.h"
