// RankingWriter: the plain singleton that puts one value of the first player on an online
// ranking board, through a write operation of the platform: BeginForMode picks the board for
// the game mode and opens the operation, WriteValue hands it the value and finishes it, Finish
// ends an operation that is still open.
#pragma once

#include "library.h"

struct RankingWriter {
  Object header;
  bref<Object> operation;                     // 0x08: the open write operation, or null
  be<int32_t> boardId;                        // 0x0C: board of the write in progress
  bref<ArrayOf<unity::RankingColumn>> columns;  // 0x10: with boardId, the write's board values
};
GUEST_FIELD(RankingWriter, operation, 0x08);
GUEST_FIELD(RankingWriter, boardId, 0x0C);
GUEST_FIELD(RankingWriter, columns, 0x10);
GUEST_SIZE(RankingWriter, 0x14);

struct RankingWriterStatics {
  bref<RankingWriter> instance;  // 0x00
};
GUEST_SIZE(RankingWriterStatics, 4);

// The one column written, its value kind, and the boards of the modes.
constexpr uint32_t kRankingValueColumn = 0x20000001;
constexpr uint8_t kRankingValueKind = 2;
constexpr int32_t kRankingChallengeFlag = 0x80;
constexpr int32_t kRankingChallengeBoard = 14;
constexpr int32_t kRankingBonusMode = 6;
constexpr int32_t kRankingBonusBoard = 15;
constexpr int32_t kRankingMatchMode = 1;
constexpr int32_t kRankingMatchBoard = 13;
// The two further values of the platform's create.
constexpr int32_t kRankingCreateKind = 1;
constexpr int32_t kRankingCreateFlags = 0;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "services/ranking_writer.functions.inc"
#include "script/fragment.h"
