// DebugShortcut: a press seen by one poll and the release seen by a later one make one action.
// In play (or between states) the match ends; outside play (state 0) the settings record gets
// every low unlock bit, the bonus unlock and the full progress, the manager fetched anew for
// each write.
#include "manager/debug_shortcut.h"

#include "manager/central_manager.h"
#include "input/input_source_registry.h"

void DebugShortcut_ctor(Frame&, gref<DebugShortcut>) {}

void DebugShortcut_Poll(Frame& f, gref<DebugShortcut> self) {
  self->buttons =
      stub::InputSourceRegistry_GetButtons(f, stub::InputSourceRegistry_get_Instance(f), 0);
  if ((self->buttons & kDebugShortcutButton) != 0) self->held = true;
  if (!self->held || (self->buttons & kDebugShortcutButton) != 0) return;
  self->held = false;
  if (stub::CentralManager_GetGameState(f, Manager(f)) != 0) {
    stub::CentralManager_EndGame(f, Manager(f));
    return;
  }
  Manager(f)->settings.unlockBits = kDebugShortcutUnlockBits;
  Manager(f)->settings.unlockC = true;
  Manager(f)->settings.counterA = kDebugShortcutProgress;
}
