// SaveData: the 21-byte save record of the settings (a plain class whose instances hold nothing;
// its state is static).
#pragma once

#include "library.h"
#include "save/settings_record.h"

struct SaveData {
  Object header;
};
GUEST_SIZE(SaveData, 8);

struct SaveDataStatics {
  uint8_t Magic0;           // 0x00: 0xFF
  uint8_t Magic1;           // 0x01: 0xF9
  uint8_t pad02[2];         // 0x02
  be<int32_t> RecordSize;   // 0x04: 21
  bref<SaveData> instance;  // 0x08
};
GUEST_FIELD(SaveDataStatics, Magic0, 0x00);
GUEST_FIELD(SaveDataStatics, Magic1, 0x01);
GUEST_FIELD(SaveDataStatics, RecordSize, 0x04);
GUEST_FIELD(SaveDataStatics, instance, 0x08);
GUEST_SIZE(SaveDataStatics, 0x0C);

constexpr uint8_t kSaveMagic0 = 0xFF;
constexpr uint8_t kSaveMagic1 = 0xF9;
constexpr int32_t kSaveRecordSize = 21;
constexpr int32_t kSaveOffsetLimit = 10;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "save/save_data.functions.inc"
#include "script/fragment.h"
