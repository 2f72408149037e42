// LivesController: a small game around one player object. Probe rays from its own position make
// a carrier-tagged object the carrier and cost a life on anything else (a death effect, the
// player back on the start point and sent a message, a life icon hidden); with no life left the
// player is moved away and the end text shown. The player is nudged while on the carrier's band.
#pragma once

#include "library.h"

struct LivesController {
  managed::EngineObject header;
  bref<Object> startPoint;                // 0x10: a transform
  bref<Object> player;                    // 0x14: a transform
  bref<ArrayOf<gref<Object>>> lifeIcons;  // 0x18: game objects; icon i is the (i+1)-th life
  bref<Object> messageText;               // 0x1C: a text display
  bref<Object> deathEffect;               // 0x20: a prefab
  bref<Object> unusedReference;           // 0x24: read by nothing
  bref<Object> carrier;                   // 0x28: a game object
  be<float> probeDistance;                // 0x2C
  be<uint32_t> unusedValues[3];           // 0x30: read by nothing
  be<int32_t> lives;                      // 0x3C
  be<int32_t> goalsLeft;                  // 0x40
};
GUEST_FIELD(LivesController, startPoint, 0x10);
GUEST_FIELD(LivesController, lifeIcons, 0x18);
GUEST_FIELD(LivesController, deathEffect, 0x20);
GUEST_FIELD(LivesController, carrier, 0x28);
GUEST_FIELD(LivesController, probeDistance, 0x2C);
GUEST_FIELD(LivesController, lives, 0x3C);
GUEST_FIELD(LivesController, goalsLeft, 0x40);
GUEST_SIZE(LivesController, 0x44);

inline constexpr int32_t kLcDefaultLives = 4;
inline constexpr int32_t kLcDefaultGoals = 5;
inline constexpr int32_t kLcSendMessageDontRequireReceiver = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "level/lives_controller.functions.inc"
#include "script/fragment.h"
