// PlayExitWatcher: ends the current play when one of two exit conditions arises: it waits for
// pending work, makes an exit request and takes the central manager through its leave sequence
// to level selection 8, clearing the flag that says the settings hold their defaults.
#pragma once

#include "library.h"

struct PlayExitWatcher {
  managed::EngineObject header;
  bref<managed::String> inputName;  // 0x10: handed to the input source registry at start
};
GUEST_FIELD(PlayExitWatcher, inputName, 0x10);
GUEST_SIZE(PlayExitWatcher, 0x14);

constexpr int32_t kExitLevel = 8;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/play_exit_watcher.functions.inc"
#include "script/fragment.h"
