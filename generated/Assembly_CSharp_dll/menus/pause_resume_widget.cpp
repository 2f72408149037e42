// PauseResumeWidget: start (the in-game menu found) and the resume.
#include "menus/pause_resume_widget.h"

#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "manager/central_manager.h"
#include "menus/pause_restart_widget.h"

// Start caches the scene's in-game menu, and the activation uses that reference only as a gate:
// without a live menu object it returns before touching the fade, the time factor or the game
// state.
void PauseResumeWidget_Start(Frame& f, gref<PauseResumeWidget> self) {
  self->menuController = gref<InGameMenuController>(FindMenuController(f));
}

void PauseResumeWidget_Activate(Frame& f, gref<PauseResumeWidget> self) {
  if (!stub::Object_op_Implicit(f, self->menuController.raw)) return;
  WidgetFade(f, kPswFade);
  stub::CentralManager_SetTimeFactor(f, Manager(f), SlotFloat(f, kPswTimeFactor));
  stub::CentralManager_SetGameState(f, Manager(f), kResumePlayState);
  // The page to hide is looked up from the widget's own parent, not taken from menuController.
  const uint32_t panel = WidgetParentPanel(f, self.address);
  stub::InputSourceRegistry_ClearButtons(f, stub::InputSourceRegistry_get_Instance(f));
  stub::MenuPanel_Hide(f, panel);
}
