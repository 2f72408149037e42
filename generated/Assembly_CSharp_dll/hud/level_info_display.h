// LevelInfoDisplay: the level's title and subtitle lines, made once by cloning the template text
// found on a child of its object and placing each clone at an anchor; their texts follow the
// game mode, the manager's flag 0x80, the round stage and the player count. In game mode 6 the
// display switches its object off.
#pragma once

#include "library.h"

struct LevelInfoDisplay {
  managed::EngineObject header;
  bref<Object> titleAnchor;     // 0x10: a game object
  bref<Object> subtitleAnchor;  // 0x14: a game object
  bref<Object> titleText;       // 0x18: the title clone's text; set up once it lives
  bref<Object> subtitleText;    // 0x1C
  bref<Object> templateText;    // 0x20: found in the own object's children
};
GUEST_FIELD(LevelInfoDisplay, titleAnchor, 0x10);
GUEST_FIELD(LevelInfoDisplay, subtitleAnchor, 0x14);
GUEST_FIELD(LevelInfoDisplay, titleText, 0x18);
GUEST_FIELD(LevelInfoDisplay, subtitleText, 0x1C);
GUEST_FIELD(LevelInfoDisplay, templateText, 0x20);
GUEST_SIZE(LevelInfoDisplay, 0x24);

// The texts the lines are made of (by id).
inline constexpr int32_t kLidLevelLabelText = 157;      // followed by the level number
inline constexpr int32_t kLidChallengeText = 158;       // mode 5 with flag 0x80: the subtitle
inline constexpr int32_t kLidRoundFormatText = 159;     // mode 5 otherwise: the title, {0} the round
inline constexpr int32_t kLidSoloCaptionBase = 152;     // + the stage, one player
inline constexpr int32_t kLidSharedCaptionBase = 148;   // + the stage, more players
inline constexpr int32_t kLidHiddenMode = 6;
inline constexpr int32_t kLidChallengeMode = 5;
inline constexpr int32_t kLidChallengeFlag = 0x80;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/level_info_display.functions.inc"
#include "script/fragment.h"
