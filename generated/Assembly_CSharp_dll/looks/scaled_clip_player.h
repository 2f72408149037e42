// ScaledClipPlayer: plays one clip of an animation at its own speed times the central manager's
// time factor, following every change of the factor, and restarts the clip when the animation
// has stopped.
#pragma once

#include "library.h"

struct ScaledClipPlayer {
  managed::EngineObject header;
  bref<Object> animation;           // 0x10: the animation that holds the clip
  bref<managed::String> clipName;   // 0x14
  be<float> clipSpeed;              // 0x18: the clip's speed at a time factor of 1
};
GUEST_FIELD(ScaledClipPlayer, animation, 0x10);
GUEST_FIELD(ScaledClipPlayer, clipName, 0x14);
GUEST_FIELD(ScaledClipPlayer, clipSpeed, 0x18);
GUEST_SIZE(ScaledClipPlayer, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/scaled_clip_player.functions.inc"
#include "script/fragment.h"
