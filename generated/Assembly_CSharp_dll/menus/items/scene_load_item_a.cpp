// SceneLoadItemA: state 2 and its scene; the confirm the four scene-load entries share.
#include "menus/items/scene_load_item_a.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"

void LoadSceneWithState(Frame& f, int32_t state, uint32_t scene_slot) {
  stub::CentralManager_SetGameState(f, Manager(f), state);
  stub::Application_LoadLevel(f, SlotString(f, scene_slot));
}

void SceneLoadItemA_Activate(Frame& f, gref<SceneLoadItemA>) {
  LoadSceneWithState(f, kSceneLoadItemAState, kSliaScene);
}
