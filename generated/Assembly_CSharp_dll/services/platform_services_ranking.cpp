// PlatformServices, its ranking side: the reads of the online boards for the ranking screen,
// their rows handlers, the copy into the screen's row objects and the first player's own rank.
//
// The platform's row count is outside data: a completed read keeps at most as many rows as the
// array it came with holds, so that the copy and the own-row search never pass its end.
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "services/platform_services.h"
#include "player/managed/array.h"
#include "player/managed/delegate.h"
#include "player/managed/object.h"
#include "services/status_entry.h"

namespace {

DelegateRef RowsHandler(Frame& f, gref<PlatformServices> self, uint32_t method) {
  return managed::NewDelegate(SlotClass(f, kClassRankingRowsHandler), self.address, method);
}

// The one-element column list of a read.
Array<uint16_t> ColumnList(uint16_t column) {
  const Array<uint16_t> columns = managed::NewArray<uint16_t>(1);
  columns->set(0, column);
  return columns;
}

gref<RankingRow> RowAt(Array<RankingRow> rows, uint32_t i) {
  return gref<RankingRow>(managed::ArrayElementAddress(rows.address, i));
}

void LogWithNumber(Frame& f, uint32_t prefix, int32_t n) {
  const StringRef number = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(n)));
  stub::Debug_Log(f, stub::String_Concat2(f, SlotString(f, prefix), number).address);
}

// Starts the read of the view (any view above 2, compared unsigned, reads from a rank).
bool StartRead(Frame& f, gref<PlatformServices> self, int32_t board, Array<uint16_t> columns,
               uint32_t first, int32_t count, DelegateRef handler) {
  switch (static_cast<uint32_t>(self->rankingView.get())) {
    case kRankingViewAroundPlayer:
      return stub::ConsoleRanking_ReadAroundPlayer(f, board, columns.address,
                                                   FirstPlayerController(f), count,
                                                   handler.address);
    case kRankingViewForPlayer: {
      const uint64_t id = stub::ConsolePlayers_GetPlayerId(f, FirstPlayerController(f));
      return stub::ConsoleRanking_ReadForPlayer(f, board, columns.address, id,
                                                FirstPlayerController(f), handler.address);
    }
    default:
      return stub::ConsoleRanking_ReadFromRank(f, board, columns.address, first, count,
                                               handler.address);
  }
}

}  // namespace

void PlatformServices_ReadRanking(Frame& f, gref<PlatformServices> self, int32_t board,
                                  uint16_t column, uint32_t first, int32_t count) {
  self->rowsReady = false;
  const Array<uint16_t> columns = ColumnList(column);
  const DelegateRef handler = RowsHandler(f, self, fn::PlatformServices_OnRankingRowsRead);
  if (!StartRead(f, self, board, columns, first, count, handler)) {
    stub::Debug_Log(f, SlotString(f, kPsReadRefusedText).address);
  }
}

// A read without rows (a count of 0, or no array) keeps the previous rows. In view 1 the first
// player's row gives the own rank and row index; otherwise they are 1 and 0.
void PlatformServices_OnRankingRowsRead(Frame& f, gref<PlatformServices> self, int32_t,
                                        int32_t count, Array<RankingRow> rows) {
  LogWithNumber(f, kPsRowsReadPrefix, count);
  if (count == 0 || !rows) {
    self->rowCount = 0;
  } else {
    const uint32_t length = rows->length();
    const uint32_t kept = static_cast<uint32_t>(count) < length ? static_cast<uint32_t>(count)
                                                                : length;
    self->rankingRows = rows;
    self->rowCount = static_cast<int32_t>(kept);
    const StringRef number =
        stub::Int32_ToString(f, f.AllocValue(be<int32_t>(static_cast<int32_t>(length))));
    stub::Debug_Log(f, stub::String_Concat3(f, SlotString(f, kPsRowsLengthPrefix), number,
                                            SlotString(f, kPsRowsLengthSuffix))
                           .address);
    const uint64_t id = stub::ConsolePlayers_GetPlayerId(f, FirstPlayerController(f));
    self->ownRankingRow = 0;
    self->ownRank = kInitialOwnRank;
    if (self->rankingView.get() == kRankingViewAroundPlayer) {
      for (uint32_t i = 0; i < kept; ++i) {
        const gref<RankingRow> row = RowAt(rows, i);
        if (PlayerIdOf(*row) == id) {
          self->ownRank = row->rank.get();
          self->ownRankingRow = static_cast<int32_t>(i);
          break;
        }
      }
    }
  }
  self->rowsReady = true;
}

bool PlatformServices_IsRankingReadFinished(Frame&, gref<PlatformServices> self) {
  return self->rowsReady;
}

// The rows are handed over once: a target array too short for them raises after the ready flag
// is cleared, so a caller polling for the read meets the error once.
int32_t PlatformServices_CopyRankingRows(Frame&, gref<PlatformServices> self,
                                         Array<gref<StatusEntry>> targets) {
  self->rowsReady = false;
  const Array<RankingRow> rows = self->rankingRows;
  const int32_t count = self->rowCount;
  for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
    const gref<RankingRow> row = RowAt(rows, i);
    const gref<StatusEntry> target = targets->at(i);
    if (!target) managed::ThrowNullReference();
    target->name = row->name.get();
    target->rank = row->rank.get();
    target->value = row->value.get();
    target->playerIdHigh = row->playerIdHigh.get();
    target->playerIdLow = row->playerIdLow.get();
  }
  return count;
}

int32_t PlatformServices_GetOwnRankingRow(Frame&, gref<PlatformServices> self) {
  return self->ownRankingRow;
}

void PlatformServices_ReadOwnRank(Frame& f, gref<PlatformServices> self, int32_t board) {
  const Array<uint16_t> columns = ColumnList(0);
  const uint64_t id = stub::ConsolePlayers_GetPlayerId(f, FirstPlayerController(f));
  stub::ConsoleRanking_ReadOwnRow(f, board, columns.address, id,
                                  RowsHandler(f, self, fn::PlatformServices_OnOwnRankRead).address);
}

int32_t PlatformServices_GetOwnRank(Frame&, gref<PlatformServices> self) { return self->ownRank; }

// A player without a row on the board keeps the rank it had.
void PlatformServices_OnOwnRankRead(Frame& f, gref<PlatformServices> self, int32_t, int32_t,
                                    Array<RankingRow> rows) {
  stub::Debug_Log(f, SlotString(f, kPsOwnRankReadText).address);
  if (!rows || rows->length() == 0) return;
  const int32_t rank = RowAt(rows, 0)->rank.get();
  LogWithNumber(f, kPsOwnRankPrefix, rank);
  self->ownRank = rank;
}
