// QuitConfirmPanel: the wait for a release, the two answers, and the way out of the match.
#include "menus/quit_confirm_panel.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "menus/menu_return_widget.h"
#include "menus/menu_screen.h"
#include "sound/sound_manager.h"

void QuitConfirmPanel_ctor(Frame& f, gref<QuitConfirmPanel> self) {
  self->unusedFloat = SlotFloat(f, kQcpUnusedFloat);
  self->unusedInt = kQuitUnusedIntDefault;
}

void QuitConfirmPanel_Start(Frame&, gref<QuitConfirmPanel>) {}

// The confirm that opened the panel is usually still down on its first frame: taken as held, as
// a re-opened panel's last word is, it waits for the release instead of quitting unasked.
void QuitConfirmPanel_HoldOpeningPress(Frame&, gref<QuitConfirmPanel> self) {
  self->heldButtons = self->heldButtons | kMenuConfirm;
}

// Back is tested before confirm; the frame's word is kept whatever happened.
void QuitConfirmPanel_Update(Frame& f, gref<QuitConfirmPanel> self) {
  const int32_t word = MenuPlayerButtons(f);
  if (self->heldButtons != 0) {
    self->heldButtons = word;
    return;
  }
  if ((word & kMenuBack) != 0) {
    if (stub::Object_op_Implicit(f, self->returnPanel.raw)) {
      stub::MenuPanel_Show(f, self->returnPanel);
    }
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
  } else if ((word & kMenuConfirm) != 0) {
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
    fn::QuitConfirmPanel_QuitToMenu(f, self);
  }
  self->heldButtons = word;
}

// The mode is read before it is set to 7, and the screen name stored before the menus load.
void QuitConfirmPanel_QuitToMenu(Frame& f, gref<QuitConfirmPanel>) {
  stub::Debug_Log(f, SlotWord(f, kQcpLine));
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  Manager(f)->startScreenName = SlotString(f, kMrwScreenNames + MenuScreenNameIndex(f, mode));
  fn::CentralManager_RequestEndGame(f, Manager(f));
  stub::SoundManager_SwitchTrackByName(f, stub::SoundManager_get_Instance(f), kMenuMusicTrack);
  stub::CentralManager_SetMode(f, Manager(f), kQuitMode);
  fn::CentralManager_LoadFixedScene(f, Manager(f));
}
