// ModeIntroPanel: presents the game mode before play: its title and description, and one slot
// per player with a label (player or computer player) and a marker cloned from the central
// manager's slot objects. Each marker turns to one of four orientations while a button of its
// slot's controller is down and plays the slot's sound when all are released again.
#pragma once

#include "library.h"

struct ModeIntroPanel {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> anchorsForOne;         // 0x10: transforms
  bref<ArrayOf<gref<Object>>> anchorsForTwo;         // 0x14
  bref<ArrayOf<gref<Object>>> anchorsForThree;       // 0x18
  bref<ArrayOf<gref<Object>>> anchorsForFour;        // 0x1C
  bref<Object> modeTitleText;                        // 0x20: text component
  bref<Object> modeDescriptionText;                  // 0x24: text component
  bref<ArrayOf<gref<Object>>> labelTexts;            // 0x28: the label clones' text components
  bref<ArrayOf<gref<Object>>> markers;               // 0x2C: game objects, made on the first frame
  bref<ArrayOf<bool>> buttonHeld;                    // 0x30: per slot
  be<uint32_t> unusedWord;                           // 0x34
  bref<ArrayOf<gref<Object>>> activeAnchors;         // 0x38: the anchors for the player count
  bref<ArrayOf<int32_t>> titleTextIds;               // 0x3C: per mode 0..7
  bref<ArrayOf<StringRef>> descriptions;             // 0x40: per mode, flag 0x80 clear
  bref<ArrayOf<StringRef>> descriptionsWithFlag;     // 0x44: per mode, flag 0x80 set
};
GUEST_FIELD(ModeIntroPanel, anchorsForOne, 16);
GUEST_FIELD(ModeIntroPanel, anchorsForTwo, 20);
GUEST_FIELD(ModeIntroPanel, anchorsForThree, 24);
GUEST_FIELD(ModeIntroPanel, anchorsForFour, 28);
GUEST_FIELD(ModeIntroPanel, modeTitleText, 32);
GUEST_FIELD(ModeIntroPanel, modeDescriptionText, 36);
GUEST_FIELD(ModeIntroPanel, labelTexts, 40);
GUEST_FIELD(ModeIntroPanel, markers, 44);
GUEST_FIELD(ModeIntroPanel, buttonHeld, 48);
GUEST_FIELD(ModeIntroPanel, unusedWord, 52);
GUEST_FIELD(ModeIntroPanel, activeAnchors, 56);
GUEST_FIELD(ModeIntroPanel, titleTextIds, 60);
GUEST_FIELD(ModeIntroPanel, descriptions, 64);
GUEST_FIELD(ModeIntroPanel, descriptionsWithFlag, 68);
GUEST_SIZE(ModeIntroPanel, 72);

inline constexpr int32_t kMipModes = 8;
inline constexpr int32_t kMipDescriptionFlag = 0x80;
inline constexpr int32_t kMipPlayerLabelText = 147;
inline constexpr int32_t kMipComputerLabelText = 148;
// The slot's release sound is this plus the slot.
inline constexpr int32_t kMipFirstSlotSound = 16;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/mode_intro_panel.functions.inc"
#include "script/fragment.h"
