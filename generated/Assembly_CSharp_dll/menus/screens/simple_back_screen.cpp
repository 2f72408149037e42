// SimpleBackScreen: confirm runs the screen's back (the traced base back unless a kind replaces
// it) and plays the back sound whether or not the screens changed, so a change plays it twice.
#include "menus/screens/simple_back_screen.h"

#include "script/calls.h"

void SimpleBackScreen_Confirm(Frame& f, gref<SimpleBackScreen> self) {
  script::CallVirtual(f, self, kSlotScreenGoBack);
  PlayMenuSound(f, kSoundBack);
}
