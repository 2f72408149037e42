// LoadSceneItem: confirm loads the manager's selected scene.
#include "menus/items/load_scene_item.h"

#include "manager/central_manager.h"

void LoadSceneItem_Activate(Frame& f, gref<LoadSceneItem>) {
  stub::CentralManager_LoadCurrentScene(f, Manager(f));
}
