// BoardCopyReport: a board copy that goes in play lowers the board's counts.
//
// Cycle B (mode 3) counts the regular and the special copies apart, so each copy reports its
// own kind. Cycle A (mode 5) counts every copy against the special limit and lets the special
// come only while the regular quota is met: a regular copy that goes frees the special limit
// alone (the special comes next, after its delay), and the special that goes frees both the
// special limit and the regular quota (a regular comes next). The other modes' cycle counts
// spawns, not removals, so nothing is reported there.
#include "board/board_copy_report.h"

#include "board/board_behaviour.h"
#include "manager/central_manager.h"

void BoardCopyReport_ctor(Frame&, gref<BoardCopyReport>) {}

void BoardCopyReport_ReportRemoval(Frame& f, gref<BoardCopyReport> self) {
  const gref<CentralManager> manager = Manager(f);
  if (manager.address == 0) return;
  if (stub::CentralManager_GetGameState(f, manager) != kBcrReportGameState) return;
  const int32_t mode = stub::CentralManager_GetMode(f, manager);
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
