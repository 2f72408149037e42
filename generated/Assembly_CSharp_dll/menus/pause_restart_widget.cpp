// PauseRestartWidget: start (the in-game menu found) and the restart.
//
// The manager has no operations named for the restart's steps; each is the one that does what
// the restart needs: the restart itself is RestartGame (the restart effect and event, the
// level's collectibles, every player's lives, the level counter); in a challenge game the level
// is then set up anew for its reload: ResetLevelProgress, SetDefaultTimeAndLives,
// ClearRegistries (the old level's objects go) and ReloadScene. The reloaded scene brings its
// own in-game menu, so this one goes off.
#include "menus/pause_restart_widget.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "player/managed/class.h"
#include "sound/sound_manager.h"

uint32_t FindMenuController(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassMenuController);
  return managed::CastClass(stub::Object_FindObjectOfType(f, cls), cls);
}

void PauseRestartWidget_Start(Frame& f, gref<PauseRestartWidget> self) {
  self->menuController = gref<InGameMenuController>(FindMenuController(f));
}

void PauseRestartWidget_Activate(Frame& f, gref<PauseRestartWidget> self) {
  stub::SoundManager_PlayCurrentTrack(f, stub::SoundManager_get_Instance(f));
  stub::CentralManager_RestartGame(f, Manager(f));
  const uint32_t controller = self->menuController.raw;
  if (!stub::Object_op_Implicit(f, controller)) return;
  if (stub::CentralManager_HasFlag(f, Manager(f), kRestartChallengeFlag)) {
    stub::CentralManager_ResetLevelProgress(f, Manager(f));
    stub::CentralManager_SetDefaultTimeAndLives(f, Manager(f));
    stub::CentralManager_ClearRegistries(f, Manager(f));
    stub::CentralManager_ReloadScene(f, Manager(f));
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, controller), false);
    return;
  }
  const int32_t players = stub::CentralManager_GetPlayerCount(f, Manager(f));
  for (int32_t i = 0; i < players; ++i) stub::CentralManager_ResetPlayerLives(f, Manager(f), i);
  WidgetFade(f, kPrwFade);
  stub::InGameMenuController_HideMenu(f, self->menuController);
}
