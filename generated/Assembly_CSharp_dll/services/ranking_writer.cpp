// RankingWriter: the board of the game mode, the platform's write operation opened for the first
// player's controller, the value handed over and the operation ended. An operation the platform
// reports unusable is discarded by whichever step meets it first.
#include "services/ranking_writer.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "services/platform_services.h"
#include "player/managed/array.h"
#include "player/managed/object.h"

namespace {

// Discards the open operation when the platform reports it unusable: true then (operation null).
bool DroppedIfFailed(Frame& f, gref<RankingWriter> self) {
  const uint32_t op = self->operation.get().address;
  if (!stub::ConsoleRankingWriteOperation_get_IsFailed(f, op)) return false;
  stub::ConsoleRankingWriteOperation_Discard(f, op);
  self->operation = gref<Object>();
  return true;
}

}  // namespace

void RankingWriter_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassRankingWriter);
  const gref<RankingWriter> instance = managed::New<RankingWriter>(cls);
  fn::RankingWriter_ctor(f, instance);
  script::Statics<RankingWriterStatics>(f, cls)->instance = instance;
}

void RankingWriter_ctor(Frame&, gref<RankingWriter>) {}

gref<RankingWriter> RankingWriter_get_Instance(Frame& f) {
  return script::Statics<RankingWriterStatics>(f, SlotClass(f, kClassRankingWriter))->instance;
}

// Begins no write while one is open (it only drops an unusable one), nor in a mode without a
// board.
bool RankingWriter_BeginForMode(Frame& f, gref<RankingWriter> self) {
  if (!stub::ConsolePlayers_IsSignedInOnline(f, FirstPlayerController(f))) return false;
  if (self->operation) {
    DroppedIfFailed(f, self);
    return false;
  }
  const Array<uint32_t> ids = managed::NewArray<uint32_t>(1);
  ids->set(0, kRankingValueColumn);
  const gref<CentralManager> manager = Manager(f);
  int32_t board = 0;
  if (fn::CentralManager_HasFlag(f, manager, kRankingChallengeFlag)) {
    board = kRankingChallengeBoard;
  } else {
    const int32_t mode = fn::CentralManager_GetMode(f, Manager(f));
    if (mode == kRankingBonusMode) {
      board = kRankingBonusBoard;
    } else if (mode == kRankingMatchMode) {
      board = kRankingMatchBoard;
    } else {
      return false;
    }
  }
  return fn::RankingWriter_BeginWrite(f, self, board, 1, ids);
}

bool RankingWriter_BeginWrite(Frame& f, gref<RankingWriter> self, int32_t board, int32_t count,
                              Array<uint32_t> ids) {
  self->boardId = board;
  const Array<unity::RankingColumn> columns =
      managed::NewArray<unity::RankingColumn>(SlotClass(f, kClassRankingColumn), count);
  self->columns = columns;
  for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
    gref<unity::RankingColumn>(managed::ArrayElementAddress(columns.address, i))->id = ids->at(i);
  }
  self->operation = gref<Object>(stub::ConsoleRanking_CreateWriteOperation(
      f, FirstPlayerController(f), kRankingCreateKind, kRankingCreateFlags));
  return static_cast<bool>(self->operation);
}

// The value goes to the board with the first player's id. The platform commits a write when its
// operation is finished, so the operation is finished here before the writer lets go of it.
bool RankingWriter_WriteValue(Frame& f, gref<RankingWriter> self, uint32_t value, int32_t index) {
  if (!self->operation) return false;
  if (DroppedIfFailed(f, self)) return false;
  // The index is tested before anything is written; the operation stays open then.
  const gref<unity::RankingColumn> column(managed::ArrayElementAddress(
      self->columns.get().address, static_cast<uint32_t>(index)));
  column->kind = kRankingValueKind;
  column->valueHigh = 0u;
  column->valueLow = value;
  const Array<unity::RankingBoardValues> boards =
      managed::NewArray<unity::RankingBoardValues>(SlotClass(f, kClassRankingBoardValues), 1);
  const gref<unity::RankingBoardValues> entry(managed::ArrayElementAddress(boards.address, 0));
  entry->boardId = self->boardId.get();
  entry->columns = gref<managed::Object>(self->columns.get().address);
  const uint32_t op = self->operation.get().address;
  const uint64_t id = stub::ConsolePlayers_GetPlayerId(f, FirstPlayerController(f));
  stub::ConsoleRankingWriteOperation_Write(f, op, id, boards.address);
  stub::ConsoleRankingWriteOperation_Finish(f, op);
  self->operation = gref<Object>();
  return true;
}

// A signed-out first player leaves the operation open for a later Finish.
void RankingWriter_Finish(Frame& f, gref<RankingWriter> self) {
  if (!self->operation) return;
  if (DroppedIfFailed(f, self)) return;
  if (!stub::ConsolePlayers_IsSignedInOnline(f, FirstPlayerController(f))) return;
  stub::ConsoleRankingWriteOperation_Finish(f, self->operation.get().address);
  self->operation = gref<Object>();
}
