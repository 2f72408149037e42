// SceneLoadScreen: every item with a live target takes the scene road, whatever its label; the
// target keeps this screen as its previous one and stays hidden in this scene. The scene is the
// one the base confirm's scene road loads.
#include "menus/screens/scene_load_screen.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "menus/menu_return_record.h"
#include "script/calls.h"

void SceneLoadScreen_Confirm(Frame& f, gref<SceneLoadScreen> self) {
  const gref<MenuScreen> screen(self.address);
  if (ScreenItem(f, screen, screen->current)->disabled) return;
  PlayMenuSound(f, kSoundConfirm);
  script::CallVirtual(f, ScreenItem(f, screen, screen->current), kSlotItemActivate);
  const gref<MenuScreen> target = ScreenItem(f, screen, screen->current)->targetScreen;
  if (!stub::Object_op_Implicit(f, target.address)) return;
  fn::MenuReturnRecord_SetFirst(f, fn::MenuReturnRecord_get_Instance(f), screen);
  fn::MenuReturnRecord_SetSecond(f, fn::MenuReturnRecord_get_Instance(f), target);
  target->previous = screen;
  script::CallVirtual(f, screen, kSlotScreenHide);
  stub::Application_LoadLevel(f, SlotString(f, kScrSceneLoadName));
}

// Through the base back's entry, so its trace runs.
void SceneLoadScreen_GoBack(Frame& f, gref<SceneLoadScreen> self) {
  stub::CentralManager_ClearFlag(f, Manager(f), kSceneLoadBackFlag);
  fn::MenuScreen_GoBack(f, gref<MenuScreen>(self.address));
}
