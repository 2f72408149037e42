// ScoreReport: "ScoreReport: key <key> value <value>" in the engine's log for each report.
#include "services/score_report.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/box.h"

void ScoreReport_Submit(Frame& f, int32_t key, int32_t value) {
  const StringRef line = stub::String_ConcatObjects4(
      f, gref<Object>(SlotWord(f, kSrSubmitPrefix)), gref<Object>(managed::BoxInt32(key)),
      gref<Object>(SlotWord(f, kSrSubmitMiddle)), gref<Object>(managed::BoxInt32(value)));
  stub::Debug_Log(f, line.address);
}

void ScoreReport_BeginResults(Frame&, int32_t) {}
