// SettingsRecord: the settings the save record keeps, a 44-byte value type held inline in the
// central manager and copied whole when passed.
#pragma once

#include "library.h"

struct SettingsRecord {
  be<float> channel0Level;     // 0x00
  be<float> channel1Level;     // 0x04
  bbool optionFlag;            // 0x08
  uint8_t pad09[3];            // 0x09
  be<float> valueX;            // 0x0C
  be<float> valueY;            // 0x10
  be<float> valueZ;            // 0x14
  be<int32_t> unlockBits;      // 0x18
  be<int32_t> offset;          // 0x1C: -10..10
  be<int32_t> counterA;        // 0x20
  be<int32_t> completionBits;  // 0x24
  bbool unlockA;               // 0x28
  bbool unlockB;               // 0x29
  uint8_t counterB;            // 0x2A
  bbool unlockC;               // 0x2B
};
GUEST_FIELD(SettingsRecord, channel0Level, 0x00);
GUEST_FIELD(SettingsRecord, channel1Level, 0x04);
GUEST_FIELD(SettingsRecord, optionFlag, 0x08);
GUEST_FIELD(SettingsRecord, valueX, 0x0C);
GUEST_FIELD(SettingsRecord, valueY, 0x10);
GUEST_FIELD(SettingsRecord, valueZ, 0x14);
GUEST_FIELD(SettingsRecord, unlockBits, 0x18);
GUEST_FIELD(SettingsRecord, offset, 0x1C);
GUEST_FIELD(SettingsRecord, counterA, 0x20);
GUEST_FIELD(SettingsRecord, completionBits, 0x24);
GUEST_FIELD(SettingsRecord, unlockA, 0x28);
GUEST_FIELD(SettingsRecord, unlockB, 0x29);
GUEST_FIELD(SettingsRecord, counterB, 0x2A);
GUEST_FIELD(SettingsRecord, unlockC, 0x2B);
GUEST_SIZE(SettingsRecord, 44);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "save/settings_record.functions.inc"
#include "script/fragment.h"
