// The console's online ranking boards, kept below a ranking root (the user-data root's "ranking"
// folder) in one file per board, <root>/<board id>, one row a line: the player id, the value and
// the player's name, separated by one blank. A board holds one row per player id. Ranks count
// from 1, the highest value first; rows of equal value stand in the order of their player ids,
// the lowest first. A board is read from its file at every query, so a later run of the program
// sees the writes of earlier runs, and written whole through a temporary file renamed over it.
//
// A name is kept on one line: '%', the bytes below 0x20 and 0x7F are written as %XX
// (upper-case hex) and read back. A line that does not read as a row (torn, foreign, a second row
// of a player id already read) is skipped. Board ids below 0 and controllers outside 0-3 are
// refused.
//
// Reads are asynchronous, as the engine offers them to scripts (UnityEngine.ConsoleRanking): a
// read that starts answers at once but hands its rows to the rows handler (a delegate taking an
// ignored value, the row count and a RankingRow array) through PumpCompletions, which the frame
// loop calls once per frame before the frame's scripts run; a completion queued while
// completions are delivered waits for the next pump.
//
// Writes go through operation objects: create gives one (or none), a write hands the operation a
// player id and the values of one or more boards, finish commits them (a value column 0x20000001
// of kind 2 becomes the player's value, under the name of the operation's controller's player),
// discard drops the operation. An operation neither finished nor discarded stays open.
//
// Tests can refuse the next read, replace the next read's answer, hold completions for some
// frames, make the next create give none and mark an operation failed.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rex/ppc.h"

#define RANKING_API __attribute__((visibility("default")))

namespace players {
class ConsolePlayers;
}

namespace ranking {

inline constexpr uint32_t kValueColumn = 0x20000001;
inline constexpr uint8_t kValueKind = 2;
inline constexpr const char* kRankingRowClass = "UnityEngine.RankingRow";

struct Row {
  uint64_t player_id = 0;
  int64_t value = 0;
  std::string name;
  int32_t rank = 0;  // given when a board is read

  bool operator==(const Row&) const = default;
};

// A board file's text and back. ParseBoard gives the rows ranked (see above); FormatBoard writes
// the rows in the order given.
RANKING_API std::vector<Row> ParseBoard(std::string_view text);
RANKING_API std::string FormatBoard(const std::vector<Row>& rows);

enum class ReadKind : int32_t { kFromRank, kAroundPlayer, kForPlayer, kOwnRow };

// A read as it was asked for (refused ones too). Fields a kind does not take stay as they are:
// first 0, count 0, controller -1, player id 0.
struct ReadRequest {
  ReadKind kind = ReadKind::kFromRank;
  int32_t board = 0;
  std::vector<uint16_t> columns;
  uint32_t first = 0;
  int32_t count = 0;
  int32_t controller = -1;
  uint64_t player_id = 0;
  bool started = false;
};

// What a rows handler gets: the count and the rows (no rows: a null array).
struct Answer {
  int32_t count = 0;
  std::optional<std::vector<Row>> rows;
};

struct Column {
  uint32_t id = 0;
  uint8_t kind = 0;
  uint64_t value = 0;

  bool operator==(const Column&) const = default;
};
struct BoardValues {
  int32_t board = 0;
  std::vector<Column> columns;

  bool operator==(const BoardValues&) const = default;
};
// A write as an operation took it.
struct WriteRequest {
  int32_t operation = 0;
  uint64_t player_id = 0;
  std::vector<BoardValues> boards;
};

class RANKING_API ConsoleRanking {
 public:
  // An empty root: no ranking service (every read and create is refused). Names and online
  // sign-in come from `players` (none: every controller's player is unknown).
  ConsoleRanking(std::filesystem::path root, const players::ConsolePlayers* players);

  const std::filesystem::path& root() const { return root_; }
  // The file of a board; empty for a refused board id or without a root.
  std::filesystem::path BoardPath(int32_t board) const;
  // The board's rows, ranked; empty when there is no such board.
  std::vector<Row> Board(int32_t board) const;
  // Puts the player's row on the board (replacing the player's earlier row): false when refused
  // or on an I/O error.
  bool PutRow(int32_t board, uint64_t player_id, int64_t value, std::string_view name);

  // --- Reads: true when the read started; its answer goes to `handler` on a later pump ---

  // Up to `count` rows from rank `first` (rank 0 reads as 1).
  bool ReadFromRank(int32_t board, std::vector<uint16_t> columns, uint32_t first, int32_t count,
                    uint32_t handler);
  // Up to `count` rows that hold the row of the controller's player (none when it has none).
  bool ReadAroundPlayer(int32_t board, std::vector<uint16_t> columns, int32_t controller,
                        int32_t count, uint32_t handler);
  // The row of the player id.
  bool ReadForPlayer(int32_t board, std::vector<uint16_t> columns, uint64_t player_id,
                     int32_t controller, uint32_t handler);
  bool ReadOwnRow(int32_t board, std::vector<uint16_t> columns, uint64_t player_id,
                  uint32_t handler);
  const std::vector<ReadRequest>& reads() const { return reads_; }

  void RefuseNextRead() { refuse_next_read_ = true; }
  // The next read that starts answers this instead of its rows.
  void ReplaceNextAnswer(Answer answer) { next_answer_ = std::move(answer); }
  // The next `frames` pumps deliver nothing.
  void HoldCompletions(int32_t frames) { held_frames_ = frames; }
  size_t pending() const { return queue_.size(); }
  // Delivers every completion queued before the call, in order, on the calling guest thread's
  // context; a managed exception of a handler is logged and the next completion goes on.
  void PumpCompletions(PPCContext& ctx, uint8_t* base);

  // --- Writes ---

  // An operation of the controller (0: none). The two further values are recorded.
  int32_t CreateOperation(int32_t controller, int32_t kind, int32_t flags);
  void FailNextCreate() { fail_next_create_ = true; }
  void MarkFailed(int32_t operation);
  // True when the operation can no longer be used (failed, closed or unknown).
  bool IsFailed(int32_t operation) const;
  void Discard(int32_t operation);
  // Hands the operation its values (a later write replaces them); ignored on a failed operation.
  void Write(int32_t operation, uint64_t player_id, std::vector<BoardValues> boards);
  // Commits what the operation was handed and closes it (a failed one is closed only).
  void Finish(int32_t operation);
  size_t open_operations() const;
  const std::vector<WriteRequest>& writes() const { return writes_; }
  struct CreateRequest {
    int32_t controller;
    int32_t kind;
    int32_t flags;
  };
  const std::vector<CreateRequest>& creates() const { return creates_; }

 private:
  struct Operation {
    int32_t controller = 0;
    bool failed = false;
    bool closed = false;
    std::optional<WriteRequest> written;
  };
  struct Completion {
    uint32_t handler = 0;
    Answer answer;
  };
  // Records the read; when it may start, queues its answer (or the replacement).
  bool Start(ReadRequest request, uint32_t handler, std::vector<Row> rows);
  const Operation* Find(int32_t operation) const;

  std::filesystem::path root_;
  const players::ConsolePlayers* players_;
  std::vector<ReadRequest> reads_;
  bool refuse_next_read_ = false;
  std::optional<Answer> next_answer_;
  int32_t held_frames_ = 0;
  std::deque<Completion> queue_;
  std::map<int32_t, Operation> operations_;
  int32_t next_operation_ = 1;
  bool fail_next_create_ = false;
  std::vector<WriteRequest> writes_;
  std::vector<CreateRequest> creates_;
};

// The ranking service the engine's ranking functions work on (null: none, every read and create
// is refused).
RANKING_API ConsoleRanking* CurrentRanking();
RANKING_API void SetCurrentRanking(ConsoleRanking* ranking);
// The frame loop's hook: delivers the current ranking service's completions.
RANKING_API void PumpCompletions(PPCContext& ctx, uint8_t* base);

}  // namespace ranking
