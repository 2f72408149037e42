// PageOpenWidget: start (page hidden, owning panel found), and the action that opens the page.
#include "menus/page_open_widget.h"

#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "menus/panel_return_behaviour.h"

// Opens a target page from a menu entry and tells the page which panel to return to. Start
// switches the page off and caches the parent's panel, which the action later relies on, so start
// has to run first.
void PageOpenWidget_Start(Frame& f, gref<PageOpenWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
  const uint32_t parent = WidgetParent(f, self.address);
  if (stub::Object_op_Implicit(f, parent)) self->owningPanel = gref<MenuPanel>(WidgetPanelOf(f, parent));
}

void PageOpenWidget_HideTarget(Frame& f, gref<PageOpenWidget> self) {
  WidgetSetTargetActive(f, self->target.raw, false);
}

void PageOpenWidget_Activate(Frame& f, gref<PageOpenWidget> self) {
  const uint32_t target = self->target.raw;
  // Without a live target the action ends here, before the buttons are cleared or the owning panel
  // is hidden.
  if (!stub::Object_op_Implicit(f, target)) return;
  stub::InputSourceRegistry_ClearButtons(f, stub::InputSourceRegistry_get_Instance(f));
  stub::MenuPanel_Hide(f, self->owningPanel);
  stub::GameObject_SetActive(f, target, true);
  const gref<PanelReturnBehaviour> back(
      stub::GameObject_GetComponent(f, target, SlotClass(f, kClassPanelReturnBehaviour)));
  // If either is missing, the page's existing return link is kept, not cleared.
  if (stub::Object_op_Implicit(f, back.address) &&
      stub::Object_op_Implicit(f, self->owningPanel.raw)) {
    back->panel = self->owningPanel;
  }
}
