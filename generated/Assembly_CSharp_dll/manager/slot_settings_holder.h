// SlotSettingsHolder: a scene behaviour that holds four slots and four tuning values for other
// objects.
#pragma once

#include "library.h"

struct SlotSettingsHolder {
  managed::EngineObject header;
  uint8_t pad10[0x14 - 0x10];
  bref<ArrayOf<gref<Object>>> slots;  // 0x14: four elements
  uint8_t pad18[0x40 - 0x18];
  be<float> valueA;  // 0x40
  be<float> valueB;  // 0x44
  uint8_t pad48[0x58 - 0x48];
  be<float> valueC;  // 0x58
  be<float> valueD;  // 0x5C
};
GUEST_FIELD(SlotSettingsHolder, slots, 0x14);
GUEST_FIELD(SlotSettingsHolder, valueA, 0x40);
GUEST_FIELD(SlotSettingsHolder, valueB, 0x44);
GUEST_FIELD(SlotSettingsHolder, valueC, 0x58);
GUEST_FIELD(SlotSettingsHolder, valueD, 0x5C);
GUEST_SIZE(SlotSettingsHolder, 0x60);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/slot_settings_holder.functions.inc"
#include "script/fragment.h"
