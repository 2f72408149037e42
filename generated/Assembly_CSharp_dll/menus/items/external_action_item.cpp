// ExternalActionItem: confirm clears the target screen and runs the system-wide action.
#include "menus/items/external_action_item.h"

#include "menus/external_menu_action.h"

void ExternalActionItem_Activate(Frame& f, gref<ExternalActionItem> self) {
  self->base.targetScreen = gref<MenuScreen>();
  stub::ExternalMenuAction_Run(f);
}
