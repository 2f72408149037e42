// SoundSwitchTrigger: a zone's sound switch. An object with the contact tag entering it starts
// one audio source and stops another (for example to change the music of a zone). No player
// character is looked up, and nothing records that it switched.
#pragma once

#include "library.h"

struct AudioSource;

struct SoundSwitchTrigger {
  managed::EngineObject header;
  bref<managed::String> contactTag;  // 0x10: by default the player tag
  bref<AudioSource> startSource;     // 0x14: started on every contact
  bref<AudioSource> stopSource;      // 0x18: stopped after it; may stay empty
};
GUEST_FIELD(SoundSwitchTrigger, contactTag, 0x10);
GUEST_FIELD(SoundSwitchTrigger, startSource, 0x14);
GUEST_FIELD(SoundSwitchTrigger, stopSource, 0x18);
GUEST_SIZE(SoundSwitchTrigger, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/sound_switch_trigger.functions.inc"
#include "script/fragment.h"
