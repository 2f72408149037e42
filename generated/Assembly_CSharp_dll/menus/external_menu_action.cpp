// ExternalMenuAction: the menus' system-wide action, logged.
#include "menus/external_menu_action.h"

#include "engine_stubs.h"

void ExternalMenuAction_Run(Frame& f) { stub::Debug_Log(f, SlotString(f, kEmaLine).address); }
