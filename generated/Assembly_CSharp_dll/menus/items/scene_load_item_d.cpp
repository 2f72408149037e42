// SceneLoadItemD: state 2 and its scene.
#include "menus/items/scene_load_item_d.h"

#include "menus/items/scene_load_item_a.h"

void SceneLoadItemD_Activate(Frame& f, gref<SceneLoadItemD>) {
  LoadSceneWithState(f, kSceneLoadItemDState, kSlidScene);
}
