// PlayerCharacter: a player's character. Not built yet: the fields the central manager and the
// two-state trigger read.
#pragma once

#include "library.h"

struct PlayerCharacter {
  managed::EngineObject header;
  bref<Object> soundSource;  // 0x10: handed to the sound manager with sound 15
  uint8_t pad14[0x68 - 0x14];
  be<int32_t> playerIndex;        // 0x68: negative: not a player
  be<int32_t> secondPlayerIndex;  // 0x6C
  uint8_t pad70[0x7C - 0x70];
  bbool outOfPlay;  // 0x7C: set when the character starts to die
};
GUEST_FIELD(PlayerCharacter, soundSource, 0x10);
GUEST_FIELD(PlayerCharacter, playerIndex, 0x68);
GUEST_FIELD(PlayerCharacter, secondPlayerIndex, 0x6C);
GUEST_FIELD(PlayerCharacter, outOfPlay, 0x7C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "player_character.functions.inc"
#include "script/fragment.h"
