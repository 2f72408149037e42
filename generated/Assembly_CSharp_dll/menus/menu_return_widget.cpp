// MenuReturnWidget: start (the owning panel), the action and the return to the menu scene.
#include "menus/menu_return_widget.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "sound/sound_manager.h"

// Which of the six names greets the player: the preset, then the challenge flag, then the mode.
uint32_t MenuScreenNameIndex(Frame& f, int32_t mode) {
  if (Manager(f)->scoreUnlock) return 0;
  if (stub::CentralManager_HasFlag(f, Manager(f), kReturnChallengeFlag)) return 1;
  switch (mode) {
    case 0: return 3;
    case 1:
    case 4: return 2;
    case 3: return 4;
    case 5: return 5;
    case 6: return 1;
    default: return 0;
  }
}

void MenuReturnWidget_Start(Frame& f, gref<MenuReturnWidget> self) {
  const uint32_t parent = WidgetParent(f, self.address);
  if (stub::Object_op_Implicit(f, parent)) self->owningPanel = gref<MenuPanel>(WidgetPanelOf(f, parent));
}

void MenuReturnWidget_Activate(Frame& f, gref<MenuReturnWidget> self) {
  if (stub::Object_op_Implicit(f, self->owningPanel.raw)) stub::MenuPanel_Hide(f, self->owningPanel);
  fn::MenuReturnWidget_ReturnToMenu(f, self);
}

void MenuReturnWidget_ReturnToMenu(Frame& f, gref<MenuReturnWidget>) {
  stub::Debug_Log(f, SlotWord(f, kMrwLine));
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  Manager(f)->startScreenName = SlotString(f, kMrwScreenNames + MenuScreenNameIndex(f, mode));
  stub::CentralManager_ResetToDefaults(f, Manager(f));
  stub::SoundManager_SwitchTrackByName(f, stub::SoundManager_get_Instance(f), kMenuMusicTrack);
  stub::CentralManager_SetSceneIndex(f, Manager(f), kMenuSceneIndex);
  stub::CentralManager_LoadCurrentScene(f, Manager(f));
}
