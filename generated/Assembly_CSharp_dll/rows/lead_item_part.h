// LeadItemPart: the part on the first child of a row's lead item; the named object collector
// writes its LeadValue when it fills the row. Its first three fields are the prefab's own.
#pragma once

#include "library.h"

struct LeadItemPart {
  managed::EngineObject header;
  uint8_t pad10[0xC];    // 0x10: three fields of the prefab's own
  be<float> LeadValue;   // 0x1C
};
GUEST_FIELD(LeadItemPart, LeadValue, 0x1C);
GUEST_SIZE(LeadItemPart, 0x20);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "rows/lead_item_part.functions.inc"
#include "script/fragment.h"
