// SoundManager: the game's music and sound effects: the tracks of the sound prefab's settings, the
// two channel levels, and the effects.
#pragma once

#include "library.h"

struct AudioClip;
struct AudioSource;
struct SoundSettings;

struct SoundManager {
  Object header;
  bref<ArrayOf<gref<AudioClip>>> EffectClips;  // 0x08
  bref<AudioClip> SpecialClip112;              // 0x0C
  bref<AudioClip> SpecialClip111;              // 0x10
  bref<AudioSource> MusicSource;               // 0x14
  bref<AudioSource> EffectsSource;             // 0x18
  bref<AudioClip> DefaultMusicClip;            // 0x1C
  bref<ArrayOf<float>> EffectVolumes;          // 0x20
  bref<managed::List> TrackClips;              // 0x24
  bref<managed::List> TrackNames;              // 0x28
  bref<managed::List> TrackVolumes;            // 0x2C
  be<int32_t> SpecialName112;                  // 0x30
  be<int32_t> SpecialName111;                  // 0x34
  be<float> SpecialVolume111;                  // 0x38
  be<float> SpecialVolume112;                  // 0x3C
  be<float> DefaultMusicVolume;                // 0x40
  be<float> EffectsSourceVolume;               // 0x44
  be<float> MusicLevel;                        // 0x48
  be<float> EffectsLevel;                      // 0x4C
  be<float> SavedMusicLevel;                   // 0x50
  be<int32_t> CurrentTrack;                    // 0x54
  bbool MusicEnabled;                          // 0x58
  uint8_t pad59[3];
};
GUEST_FIELD(SoundManager, EffectClips, 0x08);
GUEST_FIELD(SoundManager, TrackClips, 0x24);
GUEST_FIELD(SoundManager, SpecialVolume111, 0x38);
GUEST_FIELD(SoundManager, MusicLevel, 0x48);
GUEST_FIELD(SoundManager, CurrentTrack, 0x54);
GUEST_FIELD(SoundManager, MusicEnabled, 0x58);
GUEST_SIZE(SoundManager, 0x5C);

struct SoundManagerStatics {
  bref<SoundManager> Instance;   // 0x00
  bref<Object> SoundObject;      // 0x04: the kept instance of the sound prefab
  bref<SoundSettings> Settings;  // 0x08
  bbool CopyPending;             // 0x0C
  bbool RegisterPending;         // 0x0D
  uint8_t pad0E[2];
};
GUEST_FIELD(SoundManagerStatics, Settings, 0x08);
GUEST_FIELD(SoundManagerStatics, RegisterPending, 0x0D);
GUEST_SIZE(SoundManagerStatics, 0x10);

constexpr int32_t kNoTrackName = 82;  // the text id of "no name"
constexpr int32_t kSpecialTrack111 = 111;
constexpr int32_t kSpecialTrack112 = 112;
constexpr int32_t kMusicChannel = 0;
constexpr int32_t kEffectsChannel = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "sound/sound_manager.functions.inc"
#include "script/fragment.h"
