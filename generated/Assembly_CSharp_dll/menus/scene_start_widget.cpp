// SceneStartWidget: the action.
#include "menus/scene_start_widget.h"

#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"

// Starts a scene whose name comes from a slot rather than the widget, which is never read, so
// every instance requests the same one.
void SceneStartWidget_Activate(Frame& f, gref<SceneStartWidget>) {
  stub::InputSourceRegistry_ClearButtons(f, stub::InputSourceRegistry_get_Instance(f));
  stub::CentralManager_SetGameState(f, Manager(f), kSceneStartState);
  stub::Application_LoadLevel(f, SlotString(f, kSswScene));
}
