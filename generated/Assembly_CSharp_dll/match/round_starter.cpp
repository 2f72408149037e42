// RoundStarter: at its start, the central manager's game state is "in play" (1), as the play
// start leaves it.
#include "match/round_starter.h"

#include "manager/central_manager.h"

void RoundStarter_ctor(Frame&, gref<RoundStarter>) {}

void RoundStarter_Start(Frame& f, gref<RoundStarter>) {
  fn::CentralManager_SetGameState(f, fn::CentralManager_get_Instance(f), kRoundInPlay);
}
