// MenuWidget: the base action (a log line) and the steps the concrete widgets share.
#include "menus/menu_widget.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "menus/menu_panel.h"

// Gives menu entries a default action that only logs, plus shared steps for finding the owning
// panel, fading and switching a target. WidgetPageLink chains them into a page change, while
// WidgetParent and WidgetPanelOf stay separate so that a caller can test the parent between the
// two calls.
void MenuWidget_ctor(Frame&, gref<MenuWidget>) {}

void MenuWidget_Activate(Frame& f, gref<MenuWidget>) { stub::Debug_Log(f, SlotWord(f, kMwLine)); }

uint32_t WidgetParentPanel(Frame& f, uint32_t widget) {
  return stub::Component_GetComponent(f, WidgetParent(f, widget), SlotClass(f, kClassWidgetPanel));
}

uint32_t WidgetParent(Frame& f, uint32_t widget) {
  return stub::Transform_get_parent(f, stub::Component_get_transform(f, widget));
}

uint32_t WidgetPanelOf(Frame& f, uint32_t parent) {
  return stub::GameObject_GetComponent(f, stub::Component_get_gameObject(f, parent),
                                       SlotClass(f, kClassWidgetPanel));
}

void WidgetFade(Frame& f, uint32_t first_slot) {
  stub::CentralManager_ShowEffectAt(f, stub::CentralManager_get_Instance(f),
                                    SlotFloat(f, first_slot), SlotFloat(f, first_slot + 1),
                                    SlotFloat(f, first_slot + 2));
}

void WidgetSetTargetActive(Frame& f, uint32_t target, bool on) {
  if (stub::Object_op_Implicit(f, target)) stub::GameObject_SetActive(f, target, on);
}

// The panel is looked up on each call, so this needs no start step beforehand. An empty target
// skips only the last step: the hide and the fade are still requested.
void WidgetPageLink(Frame& f, uint32_t widget, uint32_t target, uint32_t fade_slot) {
  stub::MenuPanel_Hide(f, WidgetParentPanel(f, widget));
  if (fade_slot != kWidgetNoFade) WidgetFade(f, fade_slot);
  WidgetSetTargetActive(f, target, true);
}
