// Leaderboards: a submission, logged.
#include "services/leaderboards.h"

#include "engine_stubs.h"

// Logs one fixed line per call; the manager argument goes unread.
void Leaderboards_SubmitScores(Frame& f, gref<CentralManager>) {
  stub::Debug_Log(f, SlotString(f, kLbSubmitLine).address);
}
