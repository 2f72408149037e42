// PlayerControllers: the controller notices. Each logs its line; the manager's controller table
// stays the one record of which controller plays which slot.
#include "input/player_controllers.h"

#include "engine_stubs.h"

void PlayerControllers_SetHumanCount(Frame& f, int32_t) {
  stub::Debug_Log(f, SlotString(f, kPcsHumanCountLine).address);
}

void PlayerControllers_SetControllerOrder(Frame& f, Array<int32_t>) {
  stub::Debug_Log(f, SlotString(f, kPcsOrderLine).address);
}

void PlayerControllers_SetControllerValue(Frame& f, int32_t, int32_t) {
  stub::Debug_Log(f, SlotString(f, kPcsValueLine).address);
}
