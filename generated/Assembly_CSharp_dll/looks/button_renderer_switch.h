// ButtonRendererSwitch: shows or hides one object's renderer when a named input button is
// released, once or every time; the button's name depends on the platform.
#pragma once

#include "library.h"

struct ButtonRendererSwitch {
  managed::EngineObject header;
  bref<Object> target;               // 0x10: the object whose renderer is switched
  bref<managed::String> buttonName;  // 0x14
  bbool once;                        // 0x18: switch only the first time
  bbool visible;                     // 0x19: the value given to the renderer's enabled flag
  bbool done;                        // 0x1A: set after a switch
  uint8_t pad1B[1];                  // 0x1B
};
GUEST_FIELD(ButtonRendererSwitch, target, 0x10);
GUEST_FIELD(ButtonRendererSwitch, buttonName, 0x14);
GUEST_FIELD(ButtonRendererSwitch, once, 0x18);
GUEST_FIELD(ButtonRendererSwitch, visible, 0x19);
GUEST_FIELD(ButtonRendererSwitch, done, 0x1A);
GUEST_SIZE(ButtonRendererSwitch, 0x1C);

// The platform on which the second button name is watched (the engine's numbering).
inline constexpr int32_t kSecondButtonPlatform = 9;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/button_renderer_switch.functions.inc"
#include "script/fragment.h"
