// The console's online ranking boards as script code reaches them (UnityEngine.ConsoleRanking):
// the four asynchronous reads and the write operations, over the console player's ranking
// service (player/ranking/console_ranking.h), whose completions the frame loop delivers on a
// later frame. A read takes the board id and a column list (an unsigned 16-bit array) and a rows
// handler, a delegate of UnityEngine.ConsoleRanking+RowsHandler invoked with (0, row count,
// RankingRow array). A write operation (UnityEngine.ConsoleRanking+WriteOperation) takes the
// player id and an array of RankingBoardValues, each a board and its RankingColumn array.
//
// Addresses: the block 0x891E5000 (ConsoleRanking) and 0x891E6000 (its write operation).
#pragma once

#include <cstdint>

#include "player/managed/api.h"
#include "script/frame.h"
#include "script/guest.h"

namespace unity {

// The object a create gives: the ranking service's handle of the operation.
struct RankingWriteOperation {
  managed::Object header;
  script::be<int32_t> handle;  // +0x08
};
static_assert(offsetof(RankingWriteOperation, handle) == 0x08);
static_assert(sizeof(RankingWriteOperation) == 0x0C);

inline constexpr const char* kRankingWriteOperationClass =
    "UnityEngine.ConsoleRanking+WriteOperation";

}  // namespace unity

// UnityEngine.ConsoleRanking
bool ConsoleRanking_ReadFromRank(script::Frame& f, int32_t board, uint32_t columns,
                                 uint32_t first, int32_t count, uint32_t handler);
bool ConsoleRanking_ReadAroundPlayer(script::Frame& f, int32_t board, uint32_t columns,
                                     int32_t controller, int32_t count, uint32_t handler);
bool ConsoleRanking_ReadForPlayer(script::Frame& f, int32_t board, uint32_t columns,
                                  uint64_t player_id, int32_t controller, uint32_t handler);
bool ConsoleRanking_ReadOwnRow(script::Frame& f, int32_t board, uint32_t columns,
                               uint64_t player_id, uint32_t handler);
uint32_t ConsoleRanking_CreateWriteOperation(script::Frame& f, int32_t controller, int32_t kind,
                                             int32_t flags);
// UnityEngine.ConsoleRanking+WriteOperation
bool ConsoleRankingWriteOperation_get_IsFailed(script::Frame& f, uint32_t self);
void ConsoleRankingWriteOperation_Discard(script::Frame& f, uint32_t self);
void ConsoleRankingWriteOperation_Write(script::Frame& f, uint32_t self, uint64_t player_id,
                                        uint32_t boards);
void ConsoleRankingWriteOperation_Finish(script::Frame& f, uint32_t self);
