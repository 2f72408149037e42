// DebugShortcutHost: the behaviour that makes and holds one DebugShortcut.
#pragma once

#include "library.h"

struct DebugShortcut;

struct DebugShortcutHost {
  managed::EngineObject header;
  bref<DebugShortcut> shortcut;  // 0x10
};
GUEST_FIELD(DebugShortcutHost, shortcut, 0x10);
GUEST_SIZE(DebugShortcutHost, 0x14);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "manager/debug_shortcut_host.functions.inc"
#include "script/fragment.h"
