// LevelStartSetup: the behaviour placed once in a level scene that, when the level starts, puts
// the central manager into the level's starting condition (time factor, start effect, game state,
// the manager's level-start operations by mode and scene), adjusts the camera's picture from the
// saved settings, places the level's extra object and preloads the named objects.
#pragma once

#include "library.h"

struct LevelStartSetup {
  managed::EngineObject header;
  bbool deferPlay;  // 0x10: true, play is switched on later (by the count-in); false, at once
  uint8_t pad11[3];
};
GUEST_FIELD(LevelStartSetup, deferPlay, 0x10);
GUEST_SIZE(LevelStartSetup, 0x14);

// Scene indices and modes that leave out a level-start operation.
constexpr int32_t kLssTitleScene = 7;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/level_start_setup.functions.inc"
#include "script/fragment.h"
