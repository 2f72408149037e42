// StorageLoadWidget: asks the storage behaviour to load the saved settings record; what the load
// finds arrives in the storage behaviour's completion callbacks.
#pragma once

#include "library.h"
#include "menus/menu_widget.h"

struct StorageLoadWidget {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(StorageLoadWidget, 0x10);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/storage_load_widget.functions.inc"
#include "script/fragment.h"
