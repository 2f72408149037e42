// ScreenEffectDraw: static immediate drawing for image effects, each into a destination render
// texture once for every pass of a material: a textured quad spanning a camera's view at a
// distance in front of it, a textured quad at given coordinates under the orthographic
// projection, and the four edge strips of ScreenEffectBase with constants of its own. Its class
// initialiser keeps one plain object that nothing reads.
#pragma once

#include "library.h"
#include "screen_effect_base.h"

struct ScreenEffectDraw {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(ScreenEffectDraw, 0x10);

struct ScreenEffectDrawStatics {
  bref<Object> sharedObject;  // 0x00: made by the class initialiser, read by nothing
};
GUEST_FIELD(ScreenEffectDrawStatics, sharedObject, 0x00);
GUEST_SIZE(ScreenEffectDrawStatics, 4);

// How far the copy of the edge strips' constants lies above the base's, in slots.
inline constexpr uint32_t kSedEdgeShift = 0xD8 / 4;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "screen_effect_draw.functions.inc"
#include "script/fragment.h"
