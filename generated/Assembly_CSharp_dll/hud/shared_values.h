// SharedValues: one object reference, one number and one count kept for the whole process
// (a plain singleton made by the class initialisation).
#pragma once

#include "library.h"

struct SharedValues {
  Object header;
  bref<Object> reference;  // 0x08
  be<float> number;        // 0x0C
  be<int32_t> count;       // 0x10
};
GUEST_FIELD(SharedValues, reference, 0x08);
GUEST_FIELD(SharedValues, number, 0x0C);
GUEST_FIELD(SharedValues, count, 0x10);
GUEST_SIZE(SharedValues, 0x14);

struct SharedValuesStatics {
  bref<SharedValues> instance;  // 0x00
};
GUEST_SIZE(SharedValuesStatics, 4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/shared_values.functions.inc"
#include "script/fragment.h"
