// DebugShortcutHost: its constructor makes the shortcut (then the behaviour base runs). Nothing
// polls it: the host's engine hook is empty.
#include "manager/debug_shortcut_host.h"

#include "manager/debug_shortcut.h"
#include "player/managed/object.h"

void DebugShortcutHost_ctor(Frame& f, gref<DebugShortcutHost> self) {
  const auto shortcut = managed::New<DebugShortcut>(SlotClass(f, kClassDebugShortcut));
  fn::DebugShortcut_ctor(f, shortcut);
  self->shortcut = shortcut;
}

void DebugShortcutHost_Update(Frame&, gref<DebugShortcutHost>) {}
