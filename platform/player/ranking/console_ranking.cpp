/*
 * Keeps leaderboards as text files in one folder, a file per board number and a line per player,
 * and serves reads and writes on them. A read takes its rows from the file at once, but the answer
 * waits in a queue until PumpCompletions hands it to the script delegate. A write goes through an
 * operation: create it, attach the values, then finish it, and only finishing touches the file.
 * Requests are logged in memory whether or not they are accepted, and one-shot switches can refuse
 * a call or replace an answer.
 */
#include "player/ranking/console_ranking.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "player/console_player.h"
#include "player/engine/engine.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "player/players/console_players.h"
#include "rex/logging.h"
#include "script/frame.h"
#include "script/value_types.h"

namespace ranking {

namespace {

ConsoleRanking* g_current = nullptr;

rex::LogCategoryId Log() { return player::PlayerLogCategory(); }

constexpr char kHex[] = "0123456789ABCDEF";

// These bytes are written as % and two hex digits. Line ends must not appear raw in a name because
// they separate the rows, and % must be escaped because it opens an escape: "5%" is stored as
// "5%25".
bool Escaped(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

std::string EncodeName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (Escaped(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// Lower-case digits are refused because EncodeName writes upper case.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The name of a line; nullopt when it holds a byte that is written escaped, or a bad escape.
std::optional<std::string> DecodeName(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (Escaped(c)) return std::nullopt;
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const auto decoded = static_cast<unsigned char>(high * 16 + low);
    // An escape for a byte that needs none, such as %41 for A, makes the name invalid.
    if (!Escaped(decoded)) return std::nullopt;  // one spelling per name
    out += static_cast<char>(decoded);
    i += 2;
  }
  return out;
}

// Reads a number that must be followed by a blank, and removes both from the view. A number at the
// very end of the text fails, and that test comes before *end is read. On failure the view stays
// as it was.
template <typename T>
bool ReadNumber(std::string_view& text, T* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (ec != std::errc() || end == text.data() || end == text.data() + text.size() || *end != ' ') {
    return false;
  }
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  return true;
}

// A line is player id, value and name: "42 1500 Ann" gives id 42, value 1500 and name "Ann". The
// name is whatever follows the second blank, so it may hold blanks or be empty. The value may be
// negative, the id may not.
std::optional<Row> ParseLine(std::string_view line) {
  Row row;
  if (line.empty() || line.front() == '-' || line.front() == '+') return std::nullopt;
  if (!ReadNumber(line, &row.player_id)) return std::nullopt;
  if (line.empty() || line.front() == '+') return std::nullopt;
  if (!ReadNumber(line, &row.value)) return std::nullopt;
  auto name = DecodeName(line);
  if (!name) return std::nullopt;
  row.name = std::move(*name);
  return row;
}

// Highest value first; equal values by player id, the lowest first.
void Rank(std::vector<Row>& rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.value != b.value) return a.value > b.value;
    return a.player_id < b.player_id;
  });
  for (size_t i = 0; i < rows.size(); ++i) rows[i].rank = static_cast<int32_t>(i + 1);
}

// Gives one row or none; the row keeps its rank within the whole board.
std::vector<Row> RowOf(const std::vector<Row>& board, uint64_t player_id) {
  for (const Row& row : board) {
    if (row.player_id == player_id) return {row};
  }
  return {};
}

}  // namespace

// A line that cannot be parsed is skipped and the others still count. When a player appears twice,
// the first line wins. The order of lines does not matter otherwise, since ranks are worked out
// again here.
std::vector<Row> ParseBoard(std::string_view text) {
  std::vector<Row> rows;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line without its line end was torn by an interrupted write.
    if (end == std::string_view::npos) break;
    const std::optional<Row> row = ParseLine(text.substr(0, end));
    text.remove_prefix(end + 1);
    if (!row) continue;
    const bool seen = std::any_of(rows.begin(), rows.end(),
                                  [&](const Row& r) { return r.player_id == row->player_id; });
    if (!seen) rows.push_back(*row);
  }
  Rank(rows);
  return rows;
}

// The rank is left out of the file because ParseBoard recomputes it.
std::string FormatBoard(const std::vector<Row>& rows) {
  std::string text;
  for (const Row& row : rows) {
    text += std::to_string(row.player_id);
    text += ' ';
    text += std::to_string(row.value);
    text += ' ';
    text += EncodeName(row.name);
    text += '\n';
  }
  return text;
}

ConsoleRanking::ConsoleRanking(std::filesystem::path root, const players::ConsolePlayers* players)
    : root_(std::move(root)), players_(players) {}

// An empty path means there is no such board, either because no folder is set or because the
// number is negative. Callers must test for it.
std::filesystem::path ConsoleRanking::BoardPath(int32_t board) const {
  if (root_.empty() || board < 0) return {};
  return root_ / std::to_string(board);
}

std::vector<Row> ConsoleRanking::Board(int32_t board) const {
  const std::filesystem::path path = BoardPath(board);
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty text and so gives an empty board, which is how a
  // board starts out before its first row.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseBoard(text);
}

// Reads the whole board, swaps in the new row and writes everything back. The player's earlier row
// is replaced even if its value was higher. Returns true only once the new file stands in place of
// the old.
bool ConsoleRanking::PutRow(int32_t board, uint64_t player_id, int64_t value,
                            std::string_view name) {
  const std::filesystem::path path = BoardPath(board);
  if (path.empty()) return false;
  std::vector<Row> rows = Board(board);
  std::erase_if(rows, [&](const Row& r) { return r.player_id == player_id; });
  rows.push_back({player_id, value, std::string(name), 0});
  Rank(rows);
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) {
    REX_LOG_WARN(Log(), "Ranking: cannot make {}: {}", root_.string(), ec.message());
    return false;
  }
  // The board is written beside the old file and then renamed over it, so a failed write leaves
  // the old board untouched.
  std::filesystem::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << FormatBoard(rows);
    // Flushing before the check brings out errors that would otherwise stay hidden in the stream's
    // buffer. The block then closes the file before the rename.
    out.flush();
    if (!out) {
      REX_LOG_WARN(Log(), "Ranking: cannot write {}", temporary.string());
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    REX_LOG_WARN(Log(), "Ranking: cannot write {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

// Common end of the reads. The request is logged with its outcome either way, but only a started
// one is queued. It needs a handler and a valid board. The refusal switch is used up by this call,
// whatever else decides the outcome.
bool ConsoleRanking::Start(ReadRequest request, uint32_t handler, std::vector<Row> rows) {
  const bool refused = refuse_next_read_;
  refuse_next_read_ = false;
  request.started = !refused && handler != 0 && !BoardPath(request.board).empty();
  const bool started = request.started;
  reads_.push_back(std::move(request));
  if (!started) return false;
  // Elements of a braced list are evaluated from left to right, so the size is taken before the
  // rows are moved away.
  Completion completion{handler, {static_cast<int32_t>(rows.size()), std::move(rows)}};
  // A prepared answer replaces the real one for the next started read only; a refused read leaves
  // it waiting.
  if (next_answer_) {
    completion.answer = std::move(*next_answer_);
    next_answer_.reset();
  }
  queue_.push_back(std::move(completion));
  return true;
}

bool ConsoleRanking::ReadFromRank(int32_t board, std::vector<uint16_t> columns, uint32_t first,
                                  int32_t count, uint32_t handler) {
  std::vector<Row> rows = Board(board);
  // Ranks count from 1 and indexes from 0; a first of 0 is treated like 1. With first 3 and count
  // 2 on a board of four rows, the window holds ranks 3 and 4.
  const size_t from = first == 0 ? 0 : first - 1;
  const size_t most = count > 0 ? static_cast<size_t>(count) : 0;
  std::vector<Row> window;
  for (size_t i = from; i < rows.size() && window.size() < most; ++i) window.push_back(rows[i]);
  return Start({ReadKind::kFromRank, board, std::move(columns), first, count, -1, 0, false},
               handler, std::move(window));
}

bool ConsoleRanking::ReadAroundPlayer(int32_t board, std::vector<uint16_t> columns,
                                      int32_t controller, int32_t count, uint32_t handler) {
  std::vector<Row> window;
  const bool valid = players::ConsolePlayers::ValidController(controller);
  // A player who has no id or no row on the board still gets a read, with an empty window.
  // Requiring a positive count also keeps n - 1 below from wrapping.
  if (valid && players_ && count > 0) {
    const std::vector<Row> rows = Board(board);
    const uint64_t id = players_->PlayerId(controller);
    const auto own = std::find_if(rows.begin(), rows.end(),
                                  [&](const Row& r) { return id != 0 && r.player_id == id; });
    if (own != rows.end()) {
      // The player's row in the middle, as far as the board allows.
      const size_t n = std::min(rows.size(), static_cast<size_t>(count));
      const size_t at = static_cast<size_t>(own - rows.begin());
      // The first bound keeps the start at or above 0, the second keeps the window inside the
      // board. With 10 rows and count 5, a player at index 6 gets start 4, ranks 5 to 9, and sits
      // in the middle. At index 9 the start is held at 5, giving ranks 6 to 10.
      const size_t start = std::min(at > (n - 1) / 2 ? at - (n - 1) / 2 : 0, rows.size() - n);
      window.assign(rows.begin() + static_cast<std::ptrdiff_t>(start),
                    rows.begin() + static_cast<std::ptrdiff_t>(start + n));
    }
  }
  ReadRequest request{ReadKind::kAroundPlayer, board, std::move(columns), 0, count, controller,
                      0, false};
  // An invalid controller is logged as not started without going through Start, so the one-shot
  // refusal and the prepared answer stay for a later read.
  if (!valid) {
    reads_.push_back(std::move(request));
    return false;
  }
  return Start(std::move(request), handler, std::move(window));
}

// The controller only has to be valid; the row is chosen by player_id. A player without a row gets
// an empty answer, not a refusal.
bool ConsoleRanking::ReadForPlayer(int32_t board, std::vector<uint16_t> columns,
                                   uint64_t player_id, int32_t controller, uint32_t handler) {
  ReadRequest request{ReadKind::kForPlayer, board, std::move(columns), 0, 0, controller,
                      player_id, false};
  if (!players::ConsolePlayers::ValidController(controller)) {
    reads_.push_back(std::move(request));
    return false;
  }
  return Start(std::move(request), handler, RowOf(Board(board), player_id));
}

bool ConsoleRanking::ReadOwnRow(int32_t board, std::vector<uint16_t> columns, uint64_t player_id,
                                uint32_t handler) {
  return Start({ReadKind::kOwnRow, board, std::move(columns), 0, 0, -1, player_id, false},
               handler, RowOf(Board(board), player_id));
}

// Delivers the waiting answers in the order the reads were started. While frames are held back,
// each call uses up one of them and delivers nothing.
void ConsoleRanking::PumpCompletions(PPCContext& ctx, uint8_t* base) {
  if (held_frames_ > 0) {
    --held_frames_;
    return;
  }
  std::deque<Completion> due;
  // The queue is emptied before the first handler runs. A handler may start another read, which
  // then waits for the next call instead of changing the queue under this loop.
  due.swap(queue_);
  for (Completion& c : due) {
    // The try block sits inside the loop so that an exception from one handler does not cost the
    // others their answers.
    try {
      script::Frame frame(ctx, base, engine::kEngineCallerAddress, engine::kEngineCodeBase);
      uint32_t array = 0;
      // An answer without rows reaches the handler as a null array, while one with zero rows gives
      // an array of length 0.
      if (c.answer.rows) {
        const managed::ClassHandle cls = managed::FindClass(kRankingRowClass);
        if (!cls) managed::ThrowNullReference();
        const auto& rows = *c.answer.rows;
        array = managed::NewArray(cls, static_cast<int32_t>(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
          const script::gref<unity::RankingRow> row(
              managed::ArrayElementAddress(array, static_cast<uint32_t>(i)));
          // The 64-bit id is split over two fields: 0x0000000100000002 gives high 1 and low 2.
          row->playerIdHigh = static_cast<uint32_t>(rows[i].player_id >> 32);
          row->playerIdLow = static_cast<uint32_t>(rows[i].player_id);
          row->rank = rows[i].rank;
          row->value = static_cast<int32_t>(static_cast<uint32_t>(rows[i].value));
          row->name = managed::NewStringUtf8(rows[i].name);
        }
      }
      managed::InvokeDelegate(frame, managed::DelegateRef(c.handler), 0, c.answer.count, array);
    } catch (const managed::ManagedException& e) {
      REX_LOG_ERROR(Log(), "{} in a ranking rows handler", e.class_name());
    }
  }
}

// Returns an id for Write and Finish, or 0 on refusal. The attempt is logged and the failure
// switch used up in either case.
int32_t ConsoleRanking::CreateOperation(int32_t controller, int32_t kind, int32_t flags) {
  creates_.push_back({controller, kind, flags});
  const bool refused = fail_next_create_;
  fail_next_create_ = false;
  if (refused || root_.empty() || !players::ConsolePlayers::ValidController(controller)) return 0;
  const int32_t id = next_operation_++;
  operations_[id].controller = controller;
  return id;
}

const ConsoleRanking::Operation* ConsoleRanking::Find(int32_t operation) const {
  const auto it = operations_.find(operation);
  return it == operations_.end() ? nullptr : &it->second;
}

void ConsoleRanking::MarkFailed(int32_t operation) {
  if (auto it = operations_.find(operation); it != operations_.end()) it->second.failed = true;
}

// An unknown id, including the 0 of a refused create, counts as failed, and so does an operation
// that has been finished or discarded.
bool ConsoleRanking::IsFailed(int32_t operation) const {
  const Operation* op = Find(operation);
  return !op || op->failed || op->closed;
}

// The entry stays in the map but is closed, so a later Write or Finish on it has no effect on the
// board.
void ConsoleRanking::Discard(int32_t operation) {
  if (auto it = operations_.find(operation); it != operations_.end()) it->second.closed = true;
}

// Only stores the values; Finish puts them on the boards. A second Write on the same operation
// replaces the first. The call is logged even when the operation is unknown, failed or closed.
void ConsoleRanking::Write(int32_t operation, uint64_t player_id,
                           std::vector<BoardValues> boards) {
  WriteRequest request{operation, player_id, std::move(boards)};
  writes_.push_back(request);
  const auto it = operations_.find(operation);
  if (it == operations_.end() || it->second.failed || it->second.closed) return;
  it->second.written = std::move(request);
}

// Commits what Write stored, at most once. The operation is closed before anything else is
// decided, so a failed or empty one is closed too and a repeated call does nothing.
void ConsoleRanking::Finish(int32_t operation) {
  const auto it = operations_.find(operation);
  if (it == operations_.end() || it->second.closed) return;
  Operation& op = it->second;
  op.closed = true;
  if (op.failed || !op.written) return;
  // The name is the one the controller's player has now, not at the time of the Write.
  const std::string name = players_ ? players_->PlayerOf(op.controller).name : std::string();
  for (const BoardValues& board : op.written->boards) {
    for (const Column& column : board.columns) {
      // Only a column matching in both id and kind becomes the board's value; other columns are
      // passed over.
      if (column.id != kValueColumn || column.kind != kValueKind) continue;
      if (PutRow(board.board, op.written->player_id, static_cast<int64_t>(column.value), name)) {
        REX_LOG_INFO(Log(), "Ranking: value {} written to board {}", column.value, board.board);
      }
    }
  }
}

// Failed operations still count as open until they are finished or discarded.
size_t ConsoleRanking::open_operations() const {
  return static_cast<size_t>(std::count_if(operations_.begin(), operations_.end(),
                                           [](const auto& entry) { return !entry.second.closed; }));
}

ConsoleRanking* CurrentRanking() { return g_current; }
void SetCurrentRanking(ConsoleRanking* ranking) { g_current = ranking; }

void PumpCompletions(PPCContext& ctx, uint8_t* base) {
  // Without a current ranking there is nothing to deliver, so the call does nothing.
  if (g_current) g_current->PumpCompletions(ctx, base);
}

}  // namespace ranking
