// HudDisplay: builds a match's head-up display once, when it starts: one copy of the off-stage
// score template per player, placed beside that player's anchor, its status panel numbered and
// running, its materials in the player's colour. The wide-screen fix of the host (src/) is bound
// over its start and may then hide the template and shorten the HUD camera's far plane.
#pragma once

#include "library.h"

struct HudDisplay {
  managed::EngineObject header;
  bref<Object> scoreTemplate;                  // 0x10: game object copied per player
  bref<ArrayOf<gref<Object>>> playerAnchors;   // 0x14: game objects, one per player slot
  bref<Object> hudCamera;                      // 0x18: the camera of the display (not read here)
  bref<ArrayOf<Colour>> playerColours;         // 0x1C: one per player slot
  bref<Object> startTarget;                    // 0x20: a FontSetInstaller, installed first
  be<float> layoutMargin;                      // 0x24: written by the set-up, read by nothing
};
GUEST_FIELD(HudDisplay, scoreTemplate, 0x10);
GUEST_FIELD(HudDisplay, playerAnchors, 0x14);
GUEST_FIELD(HudDisplay, hudCamera, 0x18);
GUEST_FIELD(HudDisplay, playerColours, 0x1C);
GUEST_FIELD(HudDisplay, startTarget, 0x20);
GUEST_FIELD(HudDisplay, layoutMargin, 0x24);
GUEST_SIZE(HudDisplay, 0x28);

constexpr int32_t kHudSlots = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/hud_display.functions.inc"
#include "script/fragment.h"
