// PromptDismissBehaviour: a prompt that the first player's press of the 0x8 button, after a frame
// with no button down, takes off play and out of the scene.
#pragma once

#include "library.h"

struct PromptDismissBehaviour {
  managed::EngineObject header;
  be<uint32_t> lastButtons;  // 0x10: the button word of the previous update
};
GUEST_FIELD(PromptDismissBehaviour, lastButtons, 0x10);
GUEST_SIZE(PromptDismissBehaviour, 0x14);

constexpr uint32_t kPdbDismissButton = 0x8;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/prompt_dismiss_behaviour.functions.inc"
#include "script/fragment.h"
