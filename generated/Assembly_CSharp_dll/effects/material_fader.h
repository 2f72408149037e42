// MaterialFader: fades the alpha of one colour property of its renderer's material (or, when
// extraMaterials lists any, of those materials instead) over time, in either direction, and
// switches itself off when the fade has run its course. It is the central manager's fade
// overlay (the component of the manager's effect object) and the fade of the periodic
// spawner's copies.
#pragma once

#include "library.h"

struct MaterialFader {
  managed::EngineObject header;
  bref<managed::String> colorProperty;          // 0x10: the colour property faded
  bref<ArrayOf<gref<Object>>> extraMaterials;   // 0x14: faded instead of material when non-empty
  bref<Object> material;                        // 0x18: the renderer's material, found by a start
  be<float> duration;                           // 0x1C: fade length factor (T)
  be<float> speed;                              // 0x20: remaining used per second; > 0 fades out
  be<float> depth;                              // 0x24: share of the alpha range faded (S)
  be<float> remaining;                          // 0x28: fade progress (R)
  be<float> startAlpha;                         // 0x2C: alpha at the start of the fade (A)
};
GUEST_FIELD(MaterialFader, colorProperty, 0x10);
GUEST_FIELD(MaterialFader, extraMaterials, 0x14);
GUEST_FIELD(MaterialFader, material, 0x18);
GUEST_FIELD(MaterialFader, duration, 0x1C);
GUEST_FIELD(MaterialFader, speed, 0x20);
GUEST_FIELD(MaterialFader, depth, 0x24);
GUEST_FIELD(MaterialFader, remaining, 0x28);
GUEST_FIELD(MaterialFader, startAlpha, 0x2C);
GUEST_SIZE(MaterialFader, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/material_fader.functions.inc"
#include "script/fragment.h"
