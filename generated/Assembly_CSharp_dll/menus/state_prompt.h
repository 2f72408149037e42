// StatePrompt: a message that waits for the first player's answer. It puts the central manager
// into its own game state when it starts and, on an answer its kind takes (or Leave from another
// script), sets the leave state and destroys its object. Kind 2 also answers to start, kind 5
// tells the menu return record which way it was answered and resets the input sources.
#pragma once

#include "library.h"

struct StatePrompt {
  managed::EngineObject header;
  be<int32_t> promptState;  // 0x10: set at the start; selects the answer buttons
  be<int32_t> leaveState;   // 0x14: set when the prompt is answered or left
  be<int32_t> heldButtons;  // 0x18: the first player's buttons of the last frame
};
GUEST_FIELD(StatePrompt, promptState, 0x10);
GUEST_FIELD(StatePrompt, leaveState, 0x14);
GUEST_FIELD(StatePrompt, heldButtons, 0x18);
GUEST_SIZE(StatePrompt, 0x1C);

// The answer buttons of the first player's word.
inline constexpr int32_t kSpConfirm = 0x02;
inline constexpr int32_t kSpBack = 0x08;
inline constexpr int32_t kSpStart = 0x40;

// The button word of the controller of player slot 0 (index-checked in the manager's table);
// the page cycler reads the first player the same way.
int32_t FirstPlayerButtons(Frame& f);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/state_prompt.functions.inc"
#include "script/fragment.h"
