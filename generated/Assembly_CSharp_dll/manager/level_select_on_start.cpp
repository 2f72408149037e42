// LevelSelectOnStart: the level selection (the manager's scene index), then the follow-up with
// the same index: the manager's scene-index setter again, the least of its operations that takes
// a level index and fits the follow-up's one-argument call (nothing else is relied on).
#include "manager/level_select_on_start.h"

#include "manager/central_manager.h"

void LevelSelectOnStart_ctor(Frame&, gref<LevelSelectOnStart>) {}

void LevelSelectOnStart_Apply(Frame& f, gref<LevelSelectOnStart> self) {
  stub::CentralManager_SetSceneIndex(f, Manager(f), self->level);
  stub::CentralManager_SetSceneIndex(f, Manager(f), self->level);
}
