// SceneLoadItemB: state 4 and its scene.
#include "menus/items/scene_load_item_b.h"

#include "menus/items/scene_load_item_a.h"

void SceneLoadItemB_Activate(Frame& f, gref<SceneLoadItemB>) {
  LoadSceneWithState(f, kSceneLoadItemBState, kSlibScene);
}
