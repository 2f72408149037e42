// PlayerRecord: one per player slot, made on demand by the central manager.
#pragma once

#include "library.h"

struct PlayerRecord {
  Object header;
  bref<Object> characterObject;     // 0x08: the player character's game object
  bref<ArrayOf<int32_t>> counters;  // 0x0C: one counter per counter kind, 9 elements
  be<uint32_t> score;               // 0x10
  be<uint32_t> lives;               // 0x14
  be<float> floatValue;             // 0x18: per-player time total
  be<uint32_t> bonusProgress;       // 0x1C
  be<uint32_t> bonusThreshold;      // 0x20
};
GUEST_FIELD(PlayerRecord, characterObject, 0x08);
GUEST_FIELD(PlayerRecord, counters, 0x0C);
GUEST_FIELD(PlayerRecord, score, 0x10);
GUEST_FIELD(PlayerRecord, lives, 0x14);
GUEST_FIELD(PlayerRecord, floatValue, 0x18);
GUEST_FIELD(PlayerRecord, bonusProgress, 0x1C);
GUEST_FIELD(PlayerRecord, bonusThreshold, 0x20);
GUEST_SIZE(PlayerRecord, 0x24);

constexpr int32_t kPlayerCounterKinds = 9;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/player_record.functions.inc"
#include "script/fragment.h"
