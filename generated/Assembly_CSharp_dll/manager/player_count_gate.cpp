// PlayerCountGate: when the central manager's player count is below its threshold (both
// unsigned), the behaviour's game object is destroyed with everything on it. The threshold is
// the manager's plain value kept for other scripts (GetSettingA).
#include "manager/player_count_gate.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void PlayerCountGate_ctor(Frame&, gref<PlayerCountGate>) {}

void PlayerCountGate_CheckPlayers(Frame& f, gref<PlayerCountGate> self) {
  const uint32_t threshold =
      stub::CentralManager_GetSettingA(f, Manager(f));
  const auto count = static_cast<uint32_t>(
      stub::CentralManager_GetPlayerCount(f, Manager(f)));
  if (count < threshold) stub::Object_Destroy(f, stub::Component_get_gameObject(f, self));
}
