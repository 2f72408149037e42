// MenuWidget: the behaviour on a menu panel's entry whose Activate is the entry's action; the
// panel runs it through the class's one virtual slot on a new confirm press. The base only logs.
// The steps the concrete widgets share (their owning panel, the fade with a class's three
// values, a target switched on or off) are here, once.
#pragma once

#include "library.h"
#include "menus/menu_panel.h"

struct MenuWidget {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(MenuWidget, 0x10);

// The MenuPanel component of the parent object of the widget's own object, asked on the parent
// transform without testing it (a widget without a parent raises the null-reference exception).
uint32_t WidgetParentPanel(Frame& f, uint32_t widget);
// The parent transform of the widget's object (0 without one), and the MenuPanel component of
// a parent's game object (0 when it has none): how the widgets find their panel at start.
uint32_t WidgetParent(Frame& f, uint32_t widget);
uint32_t WidgetPanelOf(Frame& f, uint32_t parent);
// The manager's fade with the three floats from first_slot on: duration, signed rate, amount.
void WidgetFade(Frame& f, uint32_t first_slot);
// A target game object set active or inactive when it is a live engine object.
void WidgetSetTargetActive(Frame& f, uint32_t target, bool on);
// A page link's switch: the owning panel hidden, the fade from fade_slot (none when
// kWidgetNoFade), the target shown.
constexpr uint32_t kWidgetNoFade = 0xFFFFFFFFu;
void WidgetPageLink(Frame& f, uint32_t widget, uint32_t target, uint32_t fade_slot);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "menus/menu_widget.functions.inc"
#include "script/fragment.h"
