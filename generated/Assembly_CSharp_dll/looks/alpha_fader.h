// AlphaFader: fades the alpha of a colour property of a material (or of a list of materials)
// over time. Not built yet: its fields and the start operation that the periodic spawner calls.
#pragma once

#include "library.h"

struct AlphaFader {
  managed::EngineObject header;
  bref<managed::String> colourProperty;           // 0x10: the colour property faded
  bref<ArrayOf<gref<Object>>> extraMaterials;     // 0x14
  bref<Object> material;                          // 0x18
  be<float> duration;                             // 0x1C: seconds
  be<float> rate;                                 // 0x20: signed
  be<float> amount;                               // 0x24
  be<float> timer;                                // 0x28
  be<float> startAlpha;                           // 0x2C
};
GUEST_FIELD(AlphaFader, colourProperty, 0x10);
GUEST_FIELD(AlphaFader, duration, 0x1C);
GUEST_FIELD(AlphaFader, rate, 0x20);
GUEST_FIELD(AlphaFader, amount, 0x24);
GUEST_SIZE(AlphaFader, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/alpha_fader.functions.inc"
#include "script/fragment.h"
