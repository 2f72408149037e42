// StorageLoadItem: a menu entry whose confirm asks the settings storage to load the saved record
// from player one's storage, when player one's controller has a signed-in profile.
#pragma once

#include "library.h"
#include "menus/menu_item.h"

struct StorageLoadItem {
  MenuItem base;  // no fields of its own
};
GUEST_SIZE(StorageLoadItem, 0xA4);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/items/storage_load_item.functions.inc"
#include "script/fragment.h"
