// UnityEngine.ConsoleRanking: the ranking reads and write operations over the console player's
// ranking service. Without one every read is refused and create gives no operation.
#include "console_ranking.h"

#include <utility>
#include <vector>

#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/ranking/console_ranking.h"
#include "script/value_types.h"
#include "unity_engine.h"

namespace {

// A column list; a null array is an empty one.
std::vector<uint16_t> ColumnIds(uint32_t columns) {
  std::vector<uint16_t> ids;
  if (!columns) return ids;
  const managed::Array<uint16_t> array(columns);
  // Ids are copied in array order with duplicates kept, so the service gets a list independent of
  // the script array.
  for (uint32_t i = 0; i < array->length(); ++i) ids.push_back(array->at(i));
  return ids;
}

// The operation's handle (null raises the null-reference exception).
int32_t Handle(uint32_t self) {
  if (!self) managed::ThrowNullReference();
  // The operation object carries only this number to the service; the object's class is not
  // checked here.
  return script::gref<unity::RankingWriteOperation>(self)->handle;
}

std::vector<ranking::Column> Columns(uint32_t array) {
  std::vector<ranking::Column> columns;
  if (!array) return columns;
  const uint32_t n = managed::ArrayLength(array);
  for (uint32_t i = 0; i < n; ++i) {
    // Elements are structures stored inside the array, so the element's address is itself the
    // column record, not a reference to follow.
    const script::gref<unity::RankingColumn> c(managed::ArrayElementAddress(array, i));
    columns.push_back({c->id, c->kind,
                       (static_cast<uint64_t>(c->valueHigh.get()) << 32) | c->valueLow.get()});
  }
  return columns;
}

}  // namespace

bool ConsoleRanking_ReadFromRank(script::Frame&, int32_t board, uint32_t columns, uint32_t first,
                                 int32_t count, uint32_t handler) {
  ranking::ConsoleRanking* r = ranking::CurrentRanking();
  // Without a service the test stops here and the column array is never read. The result only says
  // whether the read was accepted; the handler is passed along for the service to use.
  return r && r->ReadFromRank(board, ColumnIds(columns), first, count, handler);
}

bool ConsoleRanking_ReadAroundPlayer(script::Frame&, int32_t board, uint32_t columns,
                                     int32_t controller, int32_t count, uint32_t handler) {
  ranking::ConsoleRanking* r = ranking::CurrentRanking();
  return r && r->ReadAroundPlayer(board, ColumnIds(columns), controller, count, handler);
}

bool ConsoleRanking_ReadForPlayer(script::Frame&, int32_t board, uint32_t columns,
                                  uint64_t player_id, int32_t controller, uint32_t handler) {
  ranking::ConsoleRanking* r = ranking::CurrentRanking();
  // Unlike the around-player read, this one names the player by id and takes a controller as well.
  return r && r->ReadForPlayer(board, ColumnIds(columns), player_id, controller, handler);
}

bool ConsoleRanking_ReadOwnRow(script::Frame&, int32_t board, uint32_t columns,
                               uint64_t player_id, uint32_t handler) {
  ranking::ConsoleRanking* r = ranking::CurrentRanking();
  return r && r->ReadOwnRow(board, ColumnIds(columns), player_id, handler);
}

uint32_t ConsoleRanking_CreateWriteOperation(script::Frame&, int32_t controller, int32_t kind,
                                             int32_t flags) {
  ranking::ConsoleRanking* r = ranking::CurrentRanking();
  if (!r) return 0;
  const int32_t handle = r->CreateOperation(controller, kind, flags);
  // Handle 0 means the service made no operation. Returning null here keeps a script object from
  // ever wrapping a zero handle.
  if (!handle) return 0;
  const managed::ClassHandle cls = managed::FindClass(unity::kRankingWriteOperationClass);
  if (!cls) managed::ThrowNullReference();
  const auto op = managed::New<unity::RankingWriteOperation>(cls);
  // The handle is the only link between the script object and the service's operation, so it must
  // be set before the object is returned.
  op->handle = handle;
  return op.address;
}

bool ConsoleRankingWriteOperation_get_IsFailed(script::Frame&, uint32_t self) {
  // The handle is read before the service is looked up, so a null operation raises the exception
  // even when there is no service. The other operation calls keep the same order.
  const int32_t handle = Handle(self);
  const ranking::ConsoleRanking* r = ranking::CurrentRanking();
  // With no service the operation counts as failed, so a script that polls this does not take it
  // for a success.
  return !r || r->IsFailed(handle);
}

void ConsoleRankingWriteOperation_Discard(script::Frame&, uint32_t self) {
  const int32_t handle = Handle(self);
  if (ranking::ConsoleRanking* r = ranking::CurrentRanking()) r->Discard(handle);
}

void ConsoleRankingWriteOperation_Write(script::Frame&, uint32_t self, uint64_t player_id,
                                        uint32_t boards) {
  const int32_t handle = Handle(self);
  std::vector<ranking::BoardValues> values;
  if (boards) {
    const uint32_t n = managed::ArrayLength(boards);
    for (uint32_t i = 0; i < n; ++i) {
      const script::gref<unity::RankingBoardValues> b(managed::ArrayElementAddress(boards, i));
      // Each board's columns are copied out of script memory here. A board with a null column
      // array is still passed on, with an empty list.
      values.push_back({b->boardId, Columns(b->columns.get().address)});
    }
  }
  if (ranking::ConsoleRanking* r = ranking::CurrentRanking()) {
    // The values are moved, not copied, so the vector must not be used after this call. A null
    // boards array still reaches the service as an empty write.
    r->Write(handle, player_id, std::move(values));
  }
}

void ConsoleRankingWriteOperation_Finish(script::Frame&, uint32_t self) {
  const int32_t handle = Handle(self);
  if (ranking::ConsoleRanking* r = ranking::CurrentRanking()) r->Finish(handle);
}
