// PanelContinueWidget: start (the owning panel) and the continue. The manager's proceed after a
// completed round prepares the next round, whose count-in then puts play on again (the resume
// count-down meanwhile waits with its prompt).
#include "menus/panel_continue_widget.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "menus/resume_countdown_panel.h"

void PanelContinueWidget_Start(Frame& f, gref<PanelContinueWidget> self) {
  const uint32_t parent = WidgetParent(f, self.address);
  if (stub::Object_op_Implicit(f, parent)) self->owningPanel = gref<MenuPanel>(WidgetPanelOf(f, parent));
}

void PanelContinueWidget_Activate(Frame& f, gref<PanelContinueWidget> self) {
  if (stub::Object_op_Implicit(f, self->owningPanel.raw)) stub::MenuPanel_Hide(f, self->owningPanel);
  stub::CentralManager_Proceed(f, Manager(f));
  if (stub::CentralManager_HasFlag(f, Manager(f), kContinueChallengeFlag)) return;
  WidgetFade(f, kPcwFade);
  stub::ResumeCountdownPanel_Show(f, self->resumePanel);
}
