// MaterialColourPulse: sets one named colour property on every material of the renderers of its
// object and the object's children, pulsing the chosen channels of its base colour with a wave
// of the engine clock. The central manager puts one on a player object as its highlight.
#pragma once

#include "library.h"

struct MaterialColourPulse {
  managed::EngineObject header;
  bref<managed::String> propertyName;  // 0x10: the material colour property
  Colour baseColour;                   // 0x14
  bbool pulseRed;                      // 0x24
  bbool pulseGreen;                    // 0x25
  bbool pulseBlue;                     // 0x26
  bbool towardTarget;                  // 0x27: pulsed channels use the target formula
  be<float> pulseRate;                 // 0x28: radians per second of the clock
};
GUEST_FIELD(MaterialColourPulse, propertyName, 0x10);
GUEST_FIELD(MaterialColourPulse, baseColour, 0x14);
GUEST_FIELD(MaterialColourPulse, pulseRed, 0x24);
GUEST_FIELD(MaterialColourPulse, pulseGreen, 0x25);
GUEST_FIELD(MaterialColourPulse, pulseBlue, 0x26);
GUEST_FIELD(MaterialColourPulse, towardTarget, 0x27);
GUEST_FIELD(MaterialColourPulse, pulseRate, 0x28);
GUEST_SIZE(MaterialColourPulse, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/material_colour_pulse.functions.inc"
#include "script/fragment.h"
