// LocalizedLabel: shows one text by id, in the language current when it starts, on its own text
// component, and gives it the font set's look with its own character size.
#pragma once

#include "library.h"

struct LocalizedLabel {
  managed::EngineObject header;
  bref<Object> label;       // 0x10: the text component; looked up on the own object when null
  be<int32_t> textId;       // 0x14
  be<float> characterSize;  // 0x18: handed to the font set
};
GUEST_FIELD(LocalizedLabel, label, 0x10);
GUEST_FIELD(LocalizedLabel, textId, 0x14);
GUEST_FIELD(LocalizedLabel, characterSize, 0x18);
GUEST_SIZE(LocalizedLabel, 0x1C);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/localized_label.functions.inc"
#include "script/fragment.h"
