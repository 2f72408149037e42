// TrackedCopySpawner: a level spawner that keeps copies of a template alive. Not built yet: the
// two spawn operations strategy D calls when a character drops what it carried.
#pragma once

#include "library.h"

struct TrackedCopySpawner;  // no field of it is read yet

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "tracked_copy_spawner.functions.inc"
#include "script/fragment.h"
