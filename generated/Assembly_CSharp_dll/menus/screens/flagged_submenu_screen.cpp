// FlaggedSubmenuScreen: the first confirm opens the target (a disabled item's too), plays the
// confirm sound, runs the item's action and spends the screen, also when it opened nothing; back
// is the base back's body while the screen is not spent.
#include "menus/screens/flagged_submenu_screen.h"


void FlaggedSubmenuScreen_Confirm(Frame& f, gref<FlaggedSubmenuScreen> self) {
  if (self->confirmed) return;
  OpenTargetThenActivate(f, gref<MenuScreen>(self.address));
  self->confirmed = true;
}

void FlaggedSubmenuScreen_GoBack(Frame& f, gref<FlaggedSubmenuScreen> self) {
  if (self->confirmed) return;
  ShowPreviousScreen(f, gref<MenuScreen>(self.address));
}
