// MusicStarter: switches the music to one track (by its name id) when it starts and selects the
// track that was current before when it is disabled.
#pragma once

#include "library.h"

struct MusicStarter {
  managed::EngineObject header;
  be<int32_t> musicId;        // 0x10: the name id of the track to play
  be<int32_t> previousMusic;  // 0x14: the track index current at the start
};
GUEST_FIELD(MusicStarter, musicId, 0x10);
GUEST_FIELD(MusicStarter, previousMusic, 0x14);
GUEST_SIZE(MusicStarter, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/music_starter.functions.inc"
#include "script/fragment.h"
