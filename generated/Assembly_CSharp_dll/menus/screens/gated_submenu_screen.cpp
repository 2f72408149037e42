// GatedSubmenuScreen: the notice gate first. Confirm opens the target before its sound and the
// item's action, and tests neither the item's disabled flag nor its label; back is the base back's
// body, not the traced entry.
#include "menus/screens/gated_submenu_screen.h"

#include "menus/press_start_behaviour.h"

void GatedSubmenuScreen_Confirm(Frame& f, gref<GatedSubmenuScreen> self) {
  if (stub::PressStartBehaviour_IsInputSuspended(f)) return;
  OpenTargetThenActivate(f, gref<MenuScreen>(self.address));
}

void GatedSubmenuScreen_GoBack(Frame& f, gref<GatedSubmenuScreen> self) {
  if (stub::PressStartBehaviour_IsInputSuspended(f)) return;
  ShowPreviousScreen(f, gref<MenuScreen>(self.address));
}
