// BoardCopyReport: the component on the board's templates (and so on every copy the board or its
// static spawners make) through which a copy that goes while a round is in play tells the board's
// class-wide counts, so that the two counted spawn cycles can place the next copy. Copies that go
// out of play (the board clearing itself at a round's end, a carried item released there, the
// level unloaded) report nothing: the board's reset and clearing set the counts themselves.
#pragma once

#include "library.h"

struct BoardCopyReport {
  managed::EngineObject header;
  bbool special;  // 0x10: set on the special template, clear on the regular one
  uint8_t pad11[3];  // 0x11
};
GUEST_FIELD(BoardCopyReport, special, 0x10);
GUEST_SIZE(BoardCopyReport, 0x14);

// A copy reports its going only in this game state: a round in play.
constexpr int32_t kBcrReportGameState = 1;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "board/board_copy_report.functions.inc"
#include "script/fragment.h"
