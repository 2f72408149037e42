// ModeUnlockSwitch: hide, or unlock and hide.
#include "menus/mode_unlock_switch.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"

void ModeUnlockSwitch_Hide(Frame& f, gref<ModeUnlockSwitch> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}

// The settings byte is written directly; a later save keeps it.
void ModeUnlockSwitch_UnlockAndHide(Frame& f, gref<ModeUnlockSwitch> self) {
  Manager(f)->settings.unlockC = true;
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}
