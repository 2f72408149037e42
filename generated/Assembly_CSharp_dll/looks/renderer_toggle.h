// RendererToggle: switches a level object between two looks at an interval of scaled time:
// either two animation states of its parent's animation component, or which of two objects is
// rendered; a companion's collider is switched in step. The animation speed follows the central
// manager's time factor.
#pragma once

#include "library.h"

struct RendererToggle {
  managed::EngineObject header;
  bref<Object> parentAnimation;         // 0x10: an animation component
  bref<ArrayOf<gref<Object>>> objects;  // 0x14: two game objects (renderer mode)
  bref<ArrayOf<StringRef>> stateNames;  // 0x18: two animation state names (animation mode)
  bref<Object> companion;               // 0x1C: a collider, looked up at start
  be<float> baseSpeed;                  // 0x20
  be<int32_t> stateMode;                // 0x24: the wrap mode given to the fixed state
  be<float> interval;                   // 0x28
  be<float> timer;                      // 0x2C
  be<int32_t> index;                    // 0x30: 0 or 1
};
GUEST_FIELD(RendererToggle, parentAnimation, 0x10);
GUEST_FIELD(RendererToggle, objects, 0x14);
GUEST_FIELD(RendererToggle, stateNames, 0x18);
GUEST_FIELD(RendererToggle, companion, 0x1C);
GUEST_FIELD(RendererToggle, baseSpeed, 0x20);
GUEST_FIELD(RendererToggle, stateMode, 0x24);
GUEST_FIELD(RendererToggle, interval, 0x28);
GUEST_FIELD(RendererToggle, timer, 0x2C);
GUEST_FIELD(RendererToggle, index, 0x30);
GUEST_SIZE(RendererToggle, 0x34);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/renderer_toggle.functions.inc"
#include "script/fragment.h"
