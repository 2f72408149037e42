// PopupScaler: the scale component of a value pop-up: the two scales the player character writes
// into it. Nothing of the game reads them back, so it holds them and does nothing else; it stands
// in for the game data's own pop-up scaler.
#pragma once

#include "library.h"

struct PopupScaler {
  managed::EngineObject header;
  be<float> targetScale;  // 0x10
  be<float> startScale;   // 0x14
};
GUEST_FIELD(PopupScaler, targetScale, 0x10);
GUEST_FIELD(PopupScaler, startScale, 0x14);
GUEST_SIZE(PopupScaler, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/popup_scaler.functions.inc"
#include "script/fragment.h"
