// ResumeCountdownPanel: the panel between the pause menu and play. Shown, it prompts the first
// player to press start; on that press it plays the start sound and counts down with three texts
// of its own and a last localized one; when the count runs out it gives play its time factor
// again, hides itself and hands play back to the manager.
#pragma once

#include "library.h"

struct ResumeCountdownPanel {
  managed::EngineObject header;
  bref<Object> child;   // 0x10: the game object carrying the count-down text, found by name
  bref<Object> label;   // 0x14: the child's text mesh
  be<float> timer;      // 0x18: count-down time left, seconds
  bbool counting;       // 0x1C: from the start press to the end of the count
  bbool releaseWait;    // 0x1D: clears the buttons once start is up
  uint8_t pad1E[2];
};
GUEST_FIELD(ResumeCountdownPanel, child, 0x10);
GUEST_FIELD(ResumeCountdownPanel, label, 0x14);
GUEST_FIELD(ResumeCountdownPanel, timer, 0x18);
GUEST_FIELD(ResumeCountdownPanel, counting, 0x1C);
GUEST_FIELD(ResumeCountdownPanel, releaseWait, 0x1D);
GUEST_SIZE(ResumeCountdownPanel, 0x20);

// The start button, the sound of the start press, the prompt's and the last count's texts.
constexpr int32_t kCountdownStartButton = 0x40;
constexpr int32_t kCountdownStartSound = 35;
constexpr int32_t kCountdownPromptText = 9;
constexpr int32_t kCountdownLastText = 183;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/resume_countdown_panel.functions.inc"
#include "script/fragment.h"
