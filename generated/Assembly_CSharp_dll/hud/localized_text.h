// LocalizedText: the text lookup. A plain class with no instance fields; its state is static.
#pragma once

#include "library.h"

struct LocalizedText {
  Object header;
};
GUEST_SIZE(LocalizedText, 8);

struct LocalizedTextStatics {
  bref<LocalizedText> instance;  // 0x00: the singleton
  be<int32_t> language;          // 0x04: the column of the text table, 0..7
};
GUEST_FIELD(LocalizedTextStatics, instance, 0x00);
GUEST_FIELD(LocalizedTextStatics, language, 0x04);
GUEST_SIZE(LocalizedTextStatics, 8);

constexpr int32_t kInitialLanguage = 1;
constexpr uint32_t kLastLanguage = 7;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "hud/localized_text.functions.inc"
#include "script/fragment.h"
