// ColourPulseBehaviour: the highlight effect; pulses a colour property of its renderers' materials.
#pragma once

#include "library.h"

struct ColourPulseBehaviour {
  managed::EngineObject header;
  bref<managed::String> propertyName;  // 0x10: the material colour property
  Colour colour;                       // 0x14
  bbool pulseRed;                      // 0x24
  bbool pulseGreen;                    // 0x25
  bbool pulseBlue;                     // 0x26
  bbool pulseAlpha;                    // 0x27
  be<float> rate;                      // 0x28
};
GUEST_FIELD(ColourPulseBehaviour, propertyName, 0x10);
GUEST_FIELD(ColourPulseBehaviour, colour, 0x14);
GUEST_FIELD(ColourPulseBehaviour, pulseRed, 0x24);
GUEST_FIELD(ColourPulseBehaviour, pulseGreen, 0x25);
GUEST_FIELD(ColourPulseBehaviour, pulseBlue, 0x26);
GUEST_FIELD(ColourPulseBehaviour, pulseAlpha, 0x27);
GUEST_FIELD(ColourPulseBehaviour, rate, 0x28);
GUEST_SIZE(ColourPulseBehaviour, 0x2C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "colour_pulse_behaviour.functions.inc"
#include "script/fragment.h"
