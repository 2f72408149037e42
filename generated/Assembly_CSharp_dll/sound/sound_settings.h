// SoundSettings: the behaviour on the sound prefab that holds the sound data (read once).
#pragma once

#include "library.h"

struct AudioClip;
struct AudioSource;

struct SoundSettings {
  managed::EngineObject header;
  bref<AudioSource> musicSource;               // 0x10
  bref<AudioSource> effectsSource;             // 0x14
  bref<AudioClip> defaultMusicClip;            // 0x18
  bref<managed::List> trackClips;              // 0x1C: List<AudioClip>
  bref<managed::List> trackNames;              // 0x20: List<int>, text ids
  bref<managed::List> trackVolumes;            // 0x24: List<float>
  bref<AudioClip> specialClip112;              // 0x28
  bref<AudioClip> specialClip111;              // 0x2C
  bref<ArrayOf<gref<AudioClip>>> effectClips;  // 0x30
  bref<ArrayOf<float>> effectVolumes;          // 0x34
  be<float> effectsSourceVolume;               // 0x38
  be<float> defaultMusicVolume;                // 0x3C
  be<int32_t> specialName112;                  // 0x40
  be<int32_t> specialName111;                  // 0x44
};
GUEST_FIELD(SoundSettings, musicSource, 0x10);
GUEST_FIELD(SoundSettings, trackClips, 0x1C);
GUEST_FIELD(SoundSettings, effectClips, 0x30);
GUEST_FIELD(SoundSettings, specialName111, 0x44);
GUEST_SIZE(SoundSettings, 0x48);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "sound/sound_settings.functions.inc"
#include "script/fragment.h"
