// SceneLoadItemC: state 4 and its scene.
#include "menus/items/scene_load_item_c.h"

#include "menus/items/scene_load_item_a.h"

void SceneLoadItemC_Activate(Frame& f, gref<SceneLoadItemC>) {
  LoadSceneWithState(f, kSceneLoadItemCState, kSlicScene);
}
