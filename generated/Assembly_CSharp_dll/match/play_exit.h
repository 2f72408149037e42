// PlayExit: the platform's exit from play that the play exit watcher asks and requests: two exit
// tests, a busy query, the exit request with its text and two closing operations. The stand-in
// platform never asks to leave play (both tests answer false) and is never busy, so the watcher
// never exits; a request and the closings are logged. It stands in for the console's own exit
// services, which no class of the game library describes.
#pragma once

#include "library.h"

struct PlayExit {
  Object header;  // no instance fields
};
GUEST_SIZE(PlayExit, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/play_exit.functions.inc"
#include "script/fragment.h"
