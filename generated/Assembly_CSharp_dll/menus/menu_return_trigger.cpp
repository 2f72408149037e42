// MenuReturnTrigger: the return to the menu scene.
#include "menus/menu_return_trigger.h"

#include "manager/central_manager.h"

void MenuReturnTrigger_Start(Frame&, gref<MenuReturnTrigger>) {}

void MenuReturnTrigger_Run(Frame& f, gref<MenuReturnTrigger>) {
  fn::CentralManager_LoadFixedScene(f, Manager(f));
}
