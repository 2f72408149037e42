// BoardCopyReport: a board copy that goes in play lowers the board's counts.
//
// Cycle B (mode 3) counts the regular and the special copies apart, so each copy reports its
// own kind. Cycle A (mode 5) counts every copy against the special limit and lets the special
// come only while the regular quota is met: a regular copy that goes frees the special limit
// alone (the special comes next, after its delay), and the special that goes frees both the
// special limit and the regular quota (a regular comes next). The other modes' cycle counts
// spawns, not removals, so nothing is reported there.
//
// The drop spawners copy the board's regular template too. Their copy is theirs, not the
// board's: one that a drop spawner holds as its current drop reports nothing, or its going would
// lower the board's counts for a copy the board never counted.
#include "board/board_copy_report.h"

#include "board/board_behaviour.h"
#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "spawners/carrier_drop_spawner.h"
#include "spawners/random_drop_spawner.h"

namespace {

// The report sits on the copy itself (the special template) or on the item inside its holder
// (the regular template): the copy is the report's object or that object's parent.
template <typename Spawner>
bool HeldAsCurrentDrop(Frame& f, uint32_t spawner_class, uint32_t own, uint32_t holder) {
  const gref<ArrayOf<gref<Spawner>>> spawners(
      stub::Object_FindObjectsOfType(f, SlotClass(f, spawner_class)));
  for (uint32_t i = 0; i < spawners->length(); ++i) {
    const uint32_t drop = spawners->at(i)->currentDrop.raw;
    if (drop != 0u && (drop == own || drop == holder)) return true;
  }
  return false;
}

bool DropSpawnersCopy(Frame& f, gref<BoardCopyReport> self) {
  const uint32_t own = stub::Component_get_gameObject(f, self.address);
  const uint32_t parent =
      stub::Transform_get_parent(f, stub::Component_get_transform(f, self.address));
  const uint32_t holder = parent != 0u ? stub::Component_get_gameObject(f, parent) : 0u;
  return HeldAsCurrentDrop<RandomDropSpawner>(f, kClassRandomDropSpawner, own, holder) ||
         HeldAsCurrentDrop<CarrierDropSpawner>(f, kClassCarrierDropSpawner, own, holder);
}

}  // namespace

void BoardCopyReport_ctor(Frame&, gref<BoardCopyReport>) {}

void BoardCopyReport_ReportRemoval(Frame& f, gref<BoardCopyReport> self) {
  const gref<CentralManager> manager = Manager(f);
  if (manager.address == 0) return;
  if (stub::CentralManager_GetGameState(f, manager) != kBcrReportGameState) return;
  const int32_t mode = stub::CentralManager_GetMode(f, manager);
  if (mode != kBoardModeCycleA && mode != kBoardModeCycleB) return;
  if (DropSpawnersCopy(f, self)) return;
  const bool special = static_cast<bool>(self->special);
  if (mode == kBoardModeCycleA) {
    stub::BoardBehaviour_SpecialRemoved(f);
    if (special) stub::BoardBehaviour_RegularRemoved(f);
  } else if (mode == kBoardModeCycleB) {
    if (special) {
      stub::BoardBehaviour_SpecialRemoved(f);
    } else {
      stub::BoardBehaviour_RegularRemoved(f);
    }
  }
}
