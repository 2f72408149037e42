// ExternalMenuAction: the system-wide action that some menu entries run on confirm (the external
// action item, the panel return behaviour's confirm). The console's system action has no
// counterpart on this machine and no caller relies on its effect, so it logs its line and returns.
#pragma once

#include "library.h"

struct ExternalMenuAction {
  Object header;  // no instance fields
};
GUEST_SIZE(ExternalMenuAction, 0x08);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/external_menu_action.functions.inc"
#include "script/fragment.h"
