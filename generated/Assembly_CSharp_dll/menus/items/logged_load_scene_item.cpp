// LoggedLoadSceneItem: confirm logs its line, then loads the manager's selected scene.
#include "menus/items/logged_load_scene_item.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"

void LoggedLoadSceneItem_Activate(Frame& f, gref<LoggedLoadSceneItem>) {
  stub::Debug_Log(f, SlotString(f, kLlsiLine).address);
  stub::CentralManager_LoadCurrentScene(f, Manager(f));
}
