// MenuCompanionBehaviour: fits every menu screen of the menu scene into the visible screen area.
// At start it turns the stored screen-size setting into the area's size, offset and scale,
// stores them back, pushes them to the main camera's screen area record, runs the manager's
// start-up steps, and sets up and lays out every screen it lists for that area.
#pragma once

#include "library.h"
#include "menus/menu_screen.h"

struct MenuCompanionBehaviour {
  managed::EngineObject header;
  bref<ArrayOf<gref<MenuScreen>>> screens;  // 0x10
  bref<Object> firstGroupA;                 // 0x14
  bref<Object> firstGroupB;                 // 0x18
  bref<Object> secondGroupA;                // 0x1C
  bref<Object> secondGroupB;                // 0x20
  unity::Vector2 scaledSize;                // 0x24
  Rect screenArea;                          // 0x2C
  unity::Vector2 areaScale;                 // 0x3C
  unity::Vector2 areaOffset;                // 0x44
  unity::Vector2 referenceSize;             // 0x4C
  bref<Object> unusedA;                     // 0x54: scene data no operation reads
  bref<Object> unusedB;                     // 0x58
};
GUEST_FIELD(MenuCompanionBehaviour, screens, 0x10);
GUEST_FIELD(MenuCompanionBehaviour, scaledSize, 0x24);
GUEST_FIELD(MenuCompanionBehaviour, screenArea, 0x2C);
GUEST_FIELD(MenuCompanionBehaviour, referenceSize, 0x4C);
GUEST_SIZE(MenuCompanionBehaviour, 0x5C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_companion_behaviour.functions.inc"
#include "script/fragment.h"

// The main camera's screen-area component (0 when there is none), and the push of the stored
// screen size and offsets into it: its changed flag, then the three values in order; nothing when
// the component is missing.
uint32_t CameraScreenArea(Frame& f);
void PushScreenSettings(Frame& f, uint32_t component);
