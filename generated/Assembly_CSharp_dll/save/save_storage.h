// SaveStorage: the engine behaviour the settings record's save and load path ends in; it moves the
// record between the game and a storage unit of the first player's console storage.
#pragma once

#include "library.h"

struct SaveStorage {
  managed::EngineObject header;
  bref<ArrayOf<uint8_t>> recordBuffer;  // 0x10: 21 zero bytes, never used after construction
  bref<managed::String> emptyText;      // 0x14: the empty string, not used
  bref<ArrayOf<uint8_t>> pendingData;   // 0x18: the data of the save in progress
  be<int32_t> recordSize;               // 0x1C: 21, not read
  be<int32_t> unused20;                 // 0x20
  be<int32_t> state;                    // 0x24: written by OnStatusReport and ApplyFlags
  bbool flagA;                          // 0x28
  bbool flagB;                          // 0x29
  uint8_t pad2A[2];                     // 0x2A
};
GUEST_FIELD(SaveStorage, recordBuffer, 16);
GUEST_FIELD(SaveStorage, emptyText, 20);
GUEST_FIELD(SaveStorage, pendingData, 24);
GUEST_FIELD(SaveStorage, recordSize, 28);
GUEST_FIELD(SaveStorage, unused20, 32);
GUEST_FIELD(SaveStorage, state, 36);
GUEST_FIELD(SaveStorage, flagA, 40);
GUEST_FIELD(SaveStorage, flagB, 41);
GUEST_SIZE(SaveStorage, 0x2C);

// SaveStorage.state values.
constexpr int32_t kStorageStateInitial = 11;
constexpr int32_t kStorageStateStatusGood = 4;
constexpr int32_t kStorageStateStatusBad = 11;
constexpr int32_t kStorageStateFlagA = 9;
constexpr int32_t kStorageStateFlagB = 1;

// The open results the handlers tell apart (every other one is a missing unit).
constexpr int32_t kStorageSuccess = 0;
constexpr int32_t kStorageOpenedAgain = 1;
constexpr int32_t kStorageOpenedEmpty = 5;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "save/save_storage.functions.inc"
#include "script/fragment.h"
