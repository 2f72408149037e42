// PlayExitWatcher: the registry's name setting takes inputName (the registry's name remapping,
// whose argument it does not consult). The check runs the second exit test only when the first
// fails, waits on the busy query without yielding, then asks for the exit and leaves play: the
// settings flag cleared, the manager's leave start (its scene registries emptied), level 8
// selected, and the leave completed by the manager's set-up before a scene load (out of play,
// its effect, and the selected scene loaded when the effect's delay has run); the two closing
// operations last. The exit tests, the busy query, the exit request and the closing operations are
// the platform's (PlayExit).
#include "match/play_exit_watcher.h"

#include "manager/central_manager.h"
#include "match/play_exit.h"
#include "input/input_source_registry.h"

void PlayExitWatcher_ctor(Frame& f, gref<PlayExitWatcher> self) {
  self->inputName = SlotString(f, kPewInputName);
}

void PlayExitWatcher_Begin(Frame& f, gref<PlayExitWatcher> self) {
  stub::InputSourceRegistry_RemapAllNames(f, stub::InputSourceRegistry_get_Instance(f),
                                          gref<Object>(self->inputName.raw.get()));
}

void PlayExitWatcher_Check(Frame& f, gref<PlayExitWatcher>) {
  const int32_t watched =
      stub::InputSourceRegistry_GetWatchedValue(f, stub::InputSourceRegistry_get_Instance(f));
  if (!stub::PlayExit_FirstExitTest(f, watched) && !stub::PlayExit_SecondExitTest(f)) return;
  while (stub::PlayExit_IsBusy(f)) {
  }
  stub::PlayExit_RequestExit(f, SlotString(f, kPewExitText));
  Manager(f)->settingsInitialised = false;
  stub::CentralManager_ClearRegistries(f, Manager(f));
  stub::CentralManager_SetSceneIndex(f, Manager(f), kExitLevel);
  stub::CentralManager_SetUpPlayers(f, Manager(f));
  stub::PlayExit_CloseFirst(f);
  stub::PlayExit_CloseSecond(f);
}
