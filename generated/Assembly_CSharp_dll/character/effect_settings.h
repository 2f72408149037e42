// EffectSettings: the settings component of a spawned effect. Not built yet: the value the player
// character writes.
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
