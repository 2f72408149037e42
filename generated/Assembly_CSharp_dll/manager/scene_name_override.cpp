// SceneNameOverride: at start, entries 1, 3 and 5 of the manager's scene-name table become the
// behaviour's three names, null ones included.
#include "manager/scene_name_override.h"

#include "manager/central_manager.h"

void SceneNameOverride_ctor(Frame&, gref<SceneNameOverride>) {}

void SceneNameOverride_Apply(Frame& f, gref<SceneNameOverride> self) {
  stub::CentralManager_SetSceneName(f, Manager(f), 1,
                                    self->firstSceneName.get());
  stub::CentralManager_SetSceneName(f, Manager(f), 3,
                                    self->secondSceneName.get());
  stub::CentralManager_SetSceneName(f, Manager(f), 5,
                                    self->thirdSceneName.get());
}
