// DebugShortcut: a plain object that watches button 0x80 of input source 0 and, on its release,
// ends the match in play or, outside play, raises the progress and unlock settings to full.
#pragma once

#include "library.h"

struct DebugShortcut {
  Object header;
  be<int32_t> buttons;  // 0x08: source 0's word at the last poll
  bbool held;           // 0x0C: 0x80 seen down since the last release
  uint8_t pad0D[3];
};
GUEST_FIELD(DebugShortcut, buttons, 0x08);
GUEST_FIELD(DebugShortcut, held, 0x0C);
GUEST_SIZE(DebugShortcut, 0x10);

constexpr int32_t kDebugShortcutButton = 0x80;
constexpr int32_t kDebugShortcutUnlockBits = 0x00FFFFFF;
constexpr int32_t kDebugShortcutProgress = 15;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/debug_shortcut.functions.inc"
#include "script/fragment.h"
