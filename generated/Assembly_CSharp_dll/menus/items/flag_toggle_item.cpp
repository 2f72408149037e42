// FlagToggleItem: confirm sets or clears flag 0x100, the manager fetched anew for every call.
#include "menus/items/flag_toggle_item.h"

#include "manager/central_manager.h"

void FlagToggleItem_Activate(Frame& f, gref<FlagToggleItem> self) {
  if (self->choice != 0) {
    stub::CentralManager_SetFlag(f, Manager(f), kToggledFlag);
    return;
  }
  stub::CentralManager_ClearFlag(f, Manager(f), kToggledFlag);
  stub::CentralManager_SetHumanPlayers(f, Manager(f), kToggleOffHumans);
}
