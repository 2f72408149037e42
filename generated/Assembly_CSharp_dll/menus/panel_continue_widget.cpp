// PanelContinueWidget: start (the owning panel) and the continue. The manager's proceed is
// StartPlay, the same start of play the count-in ends with: play is on again while the resume
// count-down waits and counts.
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
  stub::CentralManager_StartPlay(f, Manager(f));
  if (stub::CentralManager_HasFlag(f, Manager(f), kContinueChallengeFlag)) return;
  WidgetFade(f, kPcwFade);
  stub::ResumeCountdownPanel_Show(f, self->resumePanel);
}
