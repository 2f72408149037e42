// EffectSettings: the settings component of a spawned effect: the value the player character
// writes into it when it spawns the effect. Nothing of the game reads it back, so it holds the
// value and does nothing else; it stands in for the game data's own effect settings.
#pragma once

#include "library.h"

struct EffectSettings {
  managed::EngineObject header;
  be<float> value;  // 0x10
};
GUEST_FIELD(EffectSettings, value, 0x10);
GUEST_SIZE(EffectSettings, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "character/effect_settings.functions.inc"
#include "script/fragment.h"
