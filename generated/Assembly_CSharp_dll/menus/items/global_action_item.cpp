// GlobalActionItem: confirm runs the system-wide action.
#include "menus/items/global_action_item.h"

#include "menus/external_menu_action.h"

void GlobalActionItem_Activate(Frame& f, gref<GlobalActionItem>) { stub::ExternalMenuAction_Run(f); }
