// The console's players and ranking boards: the players' answers and recorded requests, the
// board files (ranking order, names kept on their line, torn and foreign lines skipped, refused
// board ids and controllers), the four reads answered through the frame pump on a later frame,
// the test controls, and the write operations.
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "player/managed/delegate.h"
#include "ranking_fixture.h"

namespace game_test {
namespace {

using ranking::ConsoleRanking;
using ranking::ReadKind;
using ranking::Row;

// Opened in binary mode so that line ends and control bytes arrive exactly as stored. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConsolePlayersTest, AnswersPerControllerAndRecordsRequests) {
  players::ConsolePlayers p;
  // Controllers run from 0 to 3. One outside that range answers like one without a player:
  // offline, with id 0.
  for (int32_t c : {-1, 0, 3, 4}) {
    EXPECT_FALSE(p.IsOnline(c));
    EXPECT_EQ(p.PlayerId(c), 0u);
  }
  p.SetPlayer(3, {.online = true, .id = 7, .second_id = 8, .name = "Three"});
  p.SetPlayer(4, {.online = true, .id = 9, .second_id = 9, .name = "None"});  // ignored
  p.SetPlayer(-1, {.online = true, .id = 9, .second_id = 9, .name = "None"});
  EXPECT_TRUE(p.IsOnline(3));
  EXPECT_EQ(p.PlayerId(3), 7u);
  EXPECT_EQ(p.SecondPlayerId(3), 8u);
  EXPECT_EQ(p.PlayerOf(3).name, "Three");
  // Covers both the refused controllers and the neighbours of 3, so an ignored SetPlayer that
  // landed in another slot would show up as id 9.
  for (int32_t c : {-1, 0, 1, 2, 4}) {
    EXPECT_FALSE(p.IsOnline(c)) << c;
    EXPECT_EQ(p.PlayerId(c), 0u) << c;
    EXPECT_EQ(p.SecondPlayerId(c), 0u) << c;
  }

  EXPECT_FALSE(p.QuerySystemOverlay());
  p.set_system_overlay_showing(true);
  EXPECT_TRUE(p.QuerySystemOverlay());
  // Each query counts, whatever its answer was.
  EXPECT_EQ(p.system_overlay_queries(), 2);

  p.RequestPlayerOverlay(1);
  p.RequestFollowUp(0);
  p.RequestPlayerOverlay(3);
  // The two kinds of request are kept in separate lists, each in the order of the calls.
  EXPECT_EQ(p.overlay_requests(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(p.follow_up_requests(), (std::vector<int32_t>{0}));
}

// Ranks are worked out while parsing and are not stored in the text. The three rows of value 100
// get ranks 3, 4 and 5 in the order of their ids 2, 5 and 9; equal values do not share a rank. The
// value 4294967295 must come first, which fails if it is narrowed to 32 bits and turns into -1.
TEST(RankingBoardTest, RowsAreRankedHighestFirstAndEqualValuesByPlayerId) {
  const std::vector<Row> rows = ranking::ParseBoard(
      "5 100 Five\n"
      "3 300 Three\n"
      "9 100 Nine\n"
      "2 100 Two\n"
      "8 -4 Eight\n"
      "7 4294967295 Seven\n");
  const std::vector<Row> expected = {
      {7, 4294967295, "Seven", 1}, {3, 300, "Three", 2}, {2, 100, "Two", 3},
      {5, 100, "Five", 4},         {9, 100, "Nine", 5},  {8, -4, "Eight", 6},
  };
  EXPECT_EQ(rows, expected);
}

TEST(RankingBoardTest, TornAndForeignLinesAreSkipped) {
  // One line placed after a good row, and whether it should survive parsing.
  struct Case {
    const char* line;
    bool kept;
  };
  const Case cases[] = {
      {"1 2 Name with blanks", true},
      {"1 2 ", true},                 // an empty name
      {"1 -2 x", true},
      {"1 2 50%25 off", true},       // an escaped '%'
      {"1 2 a%0Ab", true},           // an escaped line end
      {"1 2", false},                // no name field
      {"1 2x name", false},
      {"x 2 name", false},
      {"-1 2 name", false},
      {"+1 2 name", false},
      {"1 +2 name", false},
      {"1  2 name", false},
      {"18446744073709551616 2 n", false},  // id beyond 64 bits
      {"1 9223372036854775808 n", false},   // value beyond 64 bits
      {"1 2 bad%zz", false},
      {"1 2 bad%4", false},
      {"1 2 %41", false},            // an escape of a byte that is written as it is
      {"1 2 a\rb", false},           // a raw control byte
      {"1 2 a\tb", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The good row in front shows that a bad line costs nothing but itself.
    const std::vector<Row> rows = ranking::ParseBoard(std::string("4 10 Kept\n") + c.line + "\n");
    ASSERT_EQ(rows.size(), c.kept ? 2u : 1u);
    // Every accepted line belongs to player 1 with a value of 2 or -2, below the 10 of the good
    // row, so it ranks last. If the line is skipped, the last row is player 4's.
    EXPECT_EQ(rows.back().player_id, c.kept ? 1u : 4u);
  }
  // The last line without its line end was torn by an interrupted write; a second row of an id
  // already read is not the player's row.
  EXPECT_EQ(ranking::ParseBoard("4 10 Kept\n5 20 Torn").size(), 1u);
  // The first row of an id wins even when the second has the higher value, 90 against 10.
  const std::vector<Row> twice = ranking::ParseBoard("4 10 Kept\n4 90 Again\n");
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0].name, "Kept");
  EXPECT_EQ(ranking::ParseBoard("1 2 a%0Ab\n")[0].name, "a\nb");
}

// Gives each test a folder of its own and a set of players, without starting the script runtime.
class RankingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run at the same time out of each
    // other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("zandrel-ranking-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    // The name holds a line end and a percent sign, the two things that would damage a board file
    // if written as they are.
    players_.SetPlayer(1, {.online = true, .id = 11, .second_id = 0, .name = "One\nTwo%"});
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  players::ConsolePlayers players_;
};

TEST_F(RankingFiles, BoardIdsAndNamesCannotChangeAPathOrBreakALine) {
  ConsoleRanking r(root_, &players_);
  // The file name is the board id in decimal, directly under the root. A negative id or an empty
  // root gives an empty path, and PutRow then refuses.
  EXPECT_EQ(r.BoardPath(13), root_ / "13");
  EXPECT_TRUE(r.BoardPath(-1).empty());
  EXPECT_TRUE(ConsoleRanking("", &players_).BoardPath(13).empty());
  EXPECT_FALSE(r.PutRow(-1, 1, 1, "x"));
  EXPECT_FALSE(ConsoleRanking("", &players_).PutRow(13, 1, 1, "x"));

  // The line end becomes %0A, the carriage return %0D and the raw 0x7F byte %7F. The percent sign
  // is escaped too, so the literal text "%7F" becomes "%257F" and cannot be mistaken for that byte
  // when read back.
  const std::string name = "line\nbreak\r%7F\x7F end";
  ASSERT_TRUE(r.PutRow(13, 5, 40, name));
  ASSERT_TRUE(r.PutRow(13, 6, 50, "Six"));
  ASSERT_TRUE(r.PutRow(13, 5, 60, name));  // the player's row again: replaced
  // Player 5 moved from 40 to 60 and so stands before player 6 with 50: the file is written in
  // rank order, one row per player, with no rank in it.
  EXPECT_EQ(FileText(root_ / "13"), "5 60 line%0Abreak%0D%257F%7F end\n6 50 Six\n");
  const std::vector<Row> rows = r.Board(13);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Row{5, 60, name, 1}));
  EXPECT_EQ(rows[1], (Row{6, 50, "Six", 2}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left behind
}

TEST_F(RankingFiles, ABoardFileWithATornLineKeepsItsWholeRows) {
  ConsoleRanking r(root_, &players_);
  // An ofstream does not create folders, and SetUp has removed this one.
  std::filesystem::create_directories(root_);
  // The temporary stream closes at the end of the statement, so the text is on disk before Board
  // reads it. The last line, "3 2", lacks both its name and its line end.
  std::ofstream(root_ / "14", std::ios::binary) << "1 10 A\nfoo bar\n2 30 B\n3 2";
  const std::vector<Row> rows = r.Board(14);
  EXPECT_EQ(rows, (std::vector<Row>{{2, 30, "B", 1}, {1, 10, "A", 2}}));
  // A write puts the whole rows back and drops what could not be read.
  ASSERT_TRUE(r.PutRow(14, 3, 20, "C"));
  // The new row with 20 goes between 30 and 10, while "foo bar" and "3 2" are gone.
  EXPECT_EQ(FileText(root_ / "14"), "2 30 B\n3 20 C\n1 10 A\n");
}

// An operation goes through create, write and finish. Values wait in it until Finish, and a handle
// that is closed or was never given out reports as failed.
TEST_F(RankingFiles, WriteOperationsCommitWhenFinished) {
  ConsoleRanking r(root_, &players_);
  // Board 13 with a single column entry, given as column, kind and value.
  const ranking::BoardValues value{13, {{ranking::kValueColumn, ranking::kValueKind, 77}}};

  // A finished write puts the value on the writing player's row, under the name of the
  // operation's controller's player.
  const int32_t op = r.CreateOperation(1, 1, 0);
  ASSERT_NE(op, 0);
  EXPECT_FALSE(r.IsFailed(op));
  EXPECT_EQ(r.open_operations(), 1u);
  // The row's player id comes from this argument, while its name comes from the player of the
  // controller that created the operation.
  r.Write(op, 11, {value});
  EXPECT_TRUE(r.Board(13).empty());  // not before the finish
  r.Finish(op);
  EXPECT_EQ(r.open_operations(), 0u);
  EXPECT_TRUE(r.IsFailed(op));  // closed
  EXPECT_EQ(r.Board(13), (std::vector<Row>{{11, 77, "One\nTwo%", 1}}));
  // The handle is already closed, so a second finish must change nothing.
  r.Finish(op);  // once only

  // Columns other than the value column of kind 2 are not committed.
  const int32_t other = r.CreateOperation(1, 1, 0);
  // Board 13 gets the value column with the wrong kind and another column with the right kind;
  // neither counts, so player 12 gets no row there. The entry for board 15 matches in both and is
  // committed on its own. The name is still that of controller 1's player, although the id is 12.
  r.Write(other, 12,
          {{13, {{ranking::kValueColumn, 0, 5}, {0x20000002, ranking::kValueKind, 6}}},
           {15, {{ranking::kValueColumn, ranking::kValueKind, 9}}}});
  r.Finish(other);
  EXPECT_EQ(r.Board(13).size(), 1u);
  EXPECT_EQ(r.Board(15), (std::vector<Row>{{12, 9, "One\nTwo%", 1}}));

  // A failed operation commits nothing and finishing it only closes it; a discarded one too.
  const int32_t failed = r.CreateOperation(1, 1, 0);
  r.Write(failed, 11, {{13, {{ranking::kValueColumn, ranking::kValueKind, 1000}}}});
  r.MarkFailed(failed);
  EXPECT_TRUE(r.IsFailed(failed));
  r.Finish(failed);
  const int32_t dropped = r.CreateOperation(1, 1, 0);
  r.Write(dropped, 11, {{13, {{ranking::kValueColumn, ranking::kValueKind, 2000}}}});
  r.Discard(dropped);
  r.Finish(dropped);
  // Still 77: neither the 1000 of the failed operation nor the 2000 of the discarded one arrived.
  EXPECT_EQ(r.Board(13)[0].value, 77);
  EXPECT_EQ(r.open_operations(), 0u);

  // An operation neither finished nor discarded stays open.
  const int32_t open = r.CreateOperation(3, 1, 0);
  // Controller 3 has no player here; creating an operation asks just for a controller in range.
  ASSERT_NE(open, 0);
  EXPECT_EQ(r.open_operations(), 1u);
  EXPECT_TRUE(r.IsFailed(12345));  // unknown

  // Refused creates: the next one when asked, a controller outside 0-3, no root.
  r.FailNextCreate();
  // The refusal is used up by one call, so the next create succeeds.
  EXPECT_EQ(r.CreateOperation(1, 1, 0), 0);
  EXPECT_NE(r.CreateOperation(1, 1, 0), 0);
  EXPECT_EQ(r.CreateOperation(-1, 1, 0), 0);
  EXPECT_EQ(r.CreateOperation(4, 1, 0), 0);
  EXPECT_EQ(ConsoleRanking("", &players_).CreateOperation(1, 1, 0), 0);
  // Refused creates are recorded as well: five from the steps above, then the forced refusal, the
  // one after it, and controllers -1 and 4. The call without a root went to a different object and
  // is not among them.
  ASSERT_EQ(r.creates().size(), 9u);
  EXPECT_EQ(r.creates().back().controller, 4);
  // Counted per Write call, not per board: the one that named two boards counts once.
  EXPECT_EQ(r.writes().size(), 4u);
}

// Reads through the engine's functions, answered to a rows handler by the frame pump.
class ConsoleRankingReads : public RankingFixture {
 protected:
  void SetUp() override {
    RankingFixture::SetUp();
    if (HasFatalFailure()) return;
    // Player 500 is signed in but has no row on board 13, which separates "no row" from "no
    // player" in the cases below.
    players_->SetPlayer(1, {.online = true, .id = 500, .second_id = 0, .name = "Other"});
    // Board 13: ranks 1 to 5 are players 100, 200, ..., kFirstId is rank 4.
    for (const Row& row : std::vector<Row>{{100, 90, "A", 0},
                                           {200, 80, "B", 0},
                                           {300, 70, "C", 0},
                                           {kFirstId, 60, "First", 0},
                                           {400, 50, "D", 0}}) {
      ASSERT_TRUE(ranking_->PutRow(13, row.player_id, row.value, row.name));
    }
    // Registers a host function that the guest can call as a method. It copies each answer into
    // received_, so the tests compare host values after the pump has run. It holds this fixture's
    // pointer, so it must not be called once the test object is gone.
    const uint32_t method = script().AddTypedDouble<void(int32_t, int32_t, uint32_t)>(
        [this](int32_t ignored, int32_t count, uint32_t rows) {
          Received r{ignored, count, {}, rows == 0};
          // The null test comes first so that the length of a null array is never read.
          for (uint32_t i = 0; rows && i < managed::ArrayLength(rows); ++i) {
            const gref<RankingRow> row(managed::ArrayElementAddress(rows, i));
            // The guest row keeps the id as two 32-bit halves. The high half is widened before the
            // shift, because shifting a 32-bit value by 32 is undefined.
            r.rows.push_back({(uint64_t{row->playerIdHigh.get()} << 32) | row->playerIdLow.get(),
                              row->value.get(), script().ReadString(row->name.get().address),
                              row->rank.get()});
          }
          received_.push_back(std::move(r));
        });
    // handler_ and columns_ are guest addresses, passed to the reads as plain 32-bit arguments.
    handler_ = managed::NewDelegate(Slot(kClassRankingRowsHandler), 0, method).address;
    columns_ = managed::NewArray<uint16_t>(1).address;
  }

  uint32_t Function(const char* name) { return scripting::FindFunction(name); }

  // One call of the handler. null_rows tells a null array from an empty one, since rows is empty
  // in both cases.
  struct Received {
    int32_t ignored;
    int32_t count;
    std::vector<Row> rows;
    bool null_rows;
  };
  std::vector<Received> received_;
  uint32_t handler_ = 0;
  uint32_t columns_ = 0;
};

TEST_F(ConsoleRankingReads, EachReadAnswersOnALaterFrame) {
  auto& s = script();
  const uint32_t from_rank = Function("UnityEngine.ConsoleRanking::ReadFromRank");
  const uint32_t around = Function("UnityEngine.ConsoleRanking::ReadAroundPlayer");
  const uint32_t for_player = Function("UnityEngine.ConsoleRanking::ReadForPlayer");
  const uint32_t own_row = Function("UnityEngine.ConsoleRanking::ReadOwnRow");
  // The read is stored as a function so that it starts inside the loop, after received_ has been
  // cleared, and not while the table is being built.
  struct Case {
    const char* what;
    std::function<bool()> read;
    std::vector<uint64_t> ids;  // the rows' players, in order
  };
  // The window around a player is centred on its row: kFirstId has rank 4, so a count of 3 gives
  // ranks 3 to 5 and a count of 1 gives rank 4 alone. A count beyond the board is cut to the rows
  // there are. A read that finds nothing still starts and answers with an empty array.
  const Case cases[] = {
      {"from rank 1", [&] { return s.Call<bool>(from_rank, 13, columns_, 1u, 3, handler_); },
       {100, 200, 300}},
      {"from rank 0 reads as 1",
       [&] { return s.Call<bool>(from_rank, 13, columns_, 0u, 2, handler_); }, {100, 200}},
      {"from rank 4, more than are left",
       [&] { return s.Call<bool>(from_rank, 13, columns_, 4u, 80, handler_); },
       {kFirstId, 400}},
      {"from a rank past the end",
       [&] { return s.Call<bool>(from_rank, 13, columns_, 6u, 80, handler_); }, {}},
      {"from rank 1 of a board without a file",
       [&] { return s.Call<bool>(from_rank, 15, columns_, 1u, 80, handler_); }, {}},
      {"around a player with a row",
       [&] { return s.Call<bool>(around, 13, columns_, kFirst, 3, handler_); },
       {300, kFirstId, 400}},
      {"around a player with a row, more than the board holds",
       [&] { return s.Call<bool>(around, 13, columns_, kFirst, 80, handler_); },
       {100, 200, 300, kFirstId, 400}},
      {"around a player, its own row only",
       [&] { return s.Call<bool>(around, 13, columns_, kFirst, 1, handler_); }, {kFirstId}},
      {"around a player without a row",
       [&] { return s.Call<bool>(around, 13, columns_, 1, 3, handler_); }, {}},
      {"around a controller without a player",
       [&] { return s.Call<bool>(around, 13, columns_, 0, 3, handler_); }, {}},
      {"for a player id",
       [&] { return s.Call<bool>(for_player, 13, columns_, uint64_t{200}, 1, handler_); },
       {200}},
      {"for a player id without a row",
       [&] { return s.Call<bool>(for_player, 13, columns_, uint64_t{500}, 1, handler_); }, {}},
      {"own row", [&] { return s.Call<bool>(own_row, 13, columns_, kFirstId, handler_); },
       {kFirstId}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received_.clear();
    ASSERT_TRUE(c.read());
    // A caller can rely on the handler not running before the read has returned.
    EXPECT_TRUE(received_.empty());  // never inside the call
    Pump();
    ASSERT_EQ(received_.size(), 1u);
    const Received& r = received_[0];
    EXPECT_EQ(r.ignored, 0);
    EXPECT_EQ(r.count, static_cast<int32_t>(c.ids.size()));
    // Even an answer without rows carries an array, with a count of 0.
    EXPECT_FALSE(r.null_rows);
    std::vector<uint64_t> ids;
    for (const Row& row : r.rows) ids.push_back(row.player_id);
    EXPECT_EQ(ids, c.ids);
  }
  // The rows carry rank, value and name.
  received_.clear();
  s.Call<bool>(around, 13, columns_, kFirst, 1, handler_);
  Pump();
  ASSERT_EQ(received_.size(), 1u);
  // The rank is the one on the whole board, 4, and not the row's place in the answer, which would
  // be 1.
  EXPECT_EQ(received_[0].rows, (std::vector<Row>{{kFirstId, 60, "First", 4}}));
}

TEST_F(ConsoleRankingReads, RefusedReadsAndTheirRecord) {
  auto& s = script();
  const uint32_t from_rank = Function("UnityEngine.ConsoleRanking::ReadFromRank");
  const uint32_t around = Function("UnityEngine.ConsoleRanking::ReadAroundPlayer");
  const uint32_t for_player = Function("UnityEngine.ConsoleRanking::ReadForPlayer");
  // Two controllers with two reads each make the first four entries of the record checked below.
  for (int32_t controller : {-1, 4}) {
    EXPECT_FALSE(s.Call<bool>(around, 13, columns_, controller, 3, handler_));
    EXPECT_FALSE(s.Call<bool>(for_player, 13, columns_, kFirstId, controller, handler_));
  }
  EXPECT_FALSE(s.Call<bool>(from_rank, -1, columns_, 1u, 3, handler_));
  // Without a handler there is nobody to answer, so the read does not start.
  EXPECT_FALSE(s.Call<bool>(from_rank, 13, columns_, 1u, 3, 0u));  // no handler
  ranking_->RefuseNextRead();
  EXPECT_FALSE(s.Call<bool>(from_rank, 13, columns_, 1u, 3, handler_));
  // The forced refusal is used up by the read before. Rank 7 is past the end of the board, yet the
  // read starts and is answered.
  EXPECT_TRUE(s.Call<bool>(from_rank, 13, columns_, 7u, 3, handler_));  // the next one starts
  Pump();
  // The refused reads must not reach the handler, not even later; the one call belongs to the read
  // that started.
  EXPECT_EQ(received_.size(), 1u);
  EXPECT_EQ(ranking_->pending(), 0u);

  const std::vector<ranking::ReadRequest>& reads = ranking_->reads();
  // Refused reads are recorded too, with started false: 0 to 3 from the loop, 4 the bad board, 5
  // the missing handler, 6 the forced refusal and 7 the read that started.
  ASSERT_EQ(reads.size(), 8u);
  EXPECT_EQ(reads[0].kind, ReadKind::kAroundPlayer);
  EXPECT_EQ(reads[0].controller, -1);
  EXPECT_EQ(reads[1].kind, ReadKind::kForPlayer);
  EXPECT_EQ(reads[1].player_id, kFirstId);
  EXPECT_FALSE(reads[6].started);
  EXPECT_TRUE(reads[7].started);
  EXPECT_EQ(reads[7].first, 7u);
  EXPECT_EQ(reads[7].count, 3);
  // The columns are recorded as the array's contents; the fixture's array has a single element, 0.
  EXPECT_EQ(reads[7].columns, (std::vector<uint16_t>{0}));

  // Without the ranking service every read is refused.
  ranking::SetCurrentRanking(nullptr);
  EXPECT_FALSE(s.Call<bool>(from_rank, 13, columns_, 1u, 3, handler_));
  EXPECT_FALSE(s.Call<bool>(around, 13, columns_, kFirst, 3, handler_));
}

TEST_F(ConsoleRankingReads, HeldAndReplacedAnswers) {
  auto& s = script();
  const uint32_t from_rank = Function("UnityEngine.ConsoleRanking::ReadFromRank");
  // Two pumps go by without an answer and the third delivers it.
  ranking_->HoldCompletions(2);
  ASSERT_TRUE(s.Call<bool>(from_rank, 13, columns_, 1u, 1, handler_));
  Pump();
  Pump();
  EXPECT_TRUE(received_.empty());
  Pump();
  ASSERT_EQ(received_.size(), 1u);

  // A count above the rows' length, and no rows at all.
  ranking_->ReplaceNextAnswer({5, std::vector<Row>{{1, 2, "x", 3}}});
  // The replacement is delivered although 80 rows were asked for and the board has five.
  ASSERT_TRUE(s.Call<bool>(from_rank, 13, columns_, 1u, 80, handler_));
  Pump();
  ASSERT_EQ(received_.size(), 2u);
  // The count is passed on as given, 5 beside a single row, so a handler can be tested against a
  // count that does not match its array.
  EXPECT_EQ(received_[1].count, 5);
  EXPECT_EQ(received_[1].rows, (std::vector<Row>{{1, 2, "x", 3}}));
  ranking_->ReplaceNextAnswer({3, std::nullopt});
  // Both reads are pending at the same pump and are answered in the order they were made. The
  // replacement goes to the first alone; the second gets its real row from the board.
  ASSERT_TRUE(s.Call<bool>(from_rank, 13, columns_, 1u, 80, handler_));
  ASSERT_TRUE(s.Call<bool>(from_rank, 13, columns_, 1u, 1, handler_));  // answers its rows
  Pump();
  ASSERT_EQ(received_.size(), 4u);
  EXPECT_EQ(received_[2].count, 3);
  // An answer without rows arrives as a null array and still carries its count of 3.
  EXPECT_TRUE(received_[2].null_rows);
  EXPECT_EQ(received_[3].count, 1);
}

// Adds nothing to the fixture; it gives the tests of the player functions a suite name of their
// own.
class ConsolePlayersFunctions : public RankingFixture {};

TEST_F(ConsolePlayersFunctions, AnswerFromThePlayersAndWithoutThemNobodyIsThere) {
  auto& s = script();
  const uint32_t online = scripting::FindFunction("UnityEngine.ConsolePlayers::IsSignedInOnline");
  const uint32_t id = scripting::FindFunction("UnityEngine.ConsolePlayers::GetPlayerId");
  const uint32_t second = scripting::FindFunction("UnityEngine.ConsolePlayers::GetSecondPlayerId");
  const uint32_t overlay =
      scripting::FindFunction("UnityEngine.ConsolePlayers::get_IsSystemOverlayShowing");
  players_->SetPlayer(kFirst, {.online = true, .id = kFirstId, .second_id = 5, .name = "First"});
  players_->set_system_overlay_showing(true);
  EXPECT_TRUE(s.Call<bool>(online, kFirst));
  EXPECT_EQ(s.Call<uint64_t>(id, kFirst), kFirstId);
  EXPECT_EQ(s.Call<uint64_t>(second, kFirst), 5u);
  EXPECT_TRUE(s.Call<bool>(overlay));

  // Takes the players away from the guest functions. The object itself lives on in players_, so
  // the test can still look at what it recorded.
  players::SetCurrentPlayers(nullptr);
  EXPECT_FALSE(s.Call<bool>(online, kFirst));
  EXPECT_EQ(s.Call<uint64_t>(id, kFirst), 0u);
  EXPECT_EQ(s.Call<uint64_t>(second, kFirst), 0u);
  EXPECT_FALSE(s.Call<bool>(overlay));
  s.Call(scripting::FindFunction("UnityEngine.ConsolePlayers::ShowPlayerOverlay"), kFirst);
  s.Call(scripting::FindFunction("UnityEngine.ConsolePlayers::RequestFollowUp"), kFirst);
  // The two requests made without current players were dropped, not recorded and not raised as an
  // error.
  EXPECT_TRUE(players_->overlay_requests().empty());
  EXPECT_TRUE(players_->follow_up_requests().empty());
}

// The online service query answers as the players say; the prompt is recorded with its code
// and controller, and dropped without players.
TEST_F(ConsolePlayersFunctions, TheOnlineServiceQueryAndThePrompt) {
  auto& s = script();
  const uint32_t available =
      scripting::FindFunction("UnityEngine.ConsolePlayers::get_IsOnlineServiceAvailable");
  const uint32_t prompt = scripting::FindFunction("UnityEngine.ConsolePlayers::ShowPrompt(int,int)");
  // The service counts as available until a test turns it off.
  EXPECT_TRUE(s.Call<bool>(available));
  players_->set_online_service_available(false);
  EXPECT_FALSE(s.Call<bool>(available));
  s.Call(prompt, 7, kFirst);
  EXPECT_EQ(players_->prompts(), (std::vector<players::ConsolePlayers::Prompt>{{7, kFirst}}));
  players::SetCurrentPlayers(nullptr);
  EXPECT_FALSE(s.Call<bool>(available));
  s.Call(prompt, 7, kFirst);
  // Still the one prompt from before; the second had no players to go to.
  EXPECT_EQ(players_->prompts().size(), 1u);
}

// The profile sign-in test is the controller's own (apart from the online sign-in); each opening
// of the sign-in interface is recorded with its arguments, and dropped without players.
TEST_F(ConsolePlayersFunctions, TheSignInTestAndTheSignInInterface) {
  auto& s = script();
  const uint32_t signed_in = scripting::FindFunction("UnityEngine.ConsolePlayers::IsSignedIn");
  const uint32_t two = scripting::FindFunction("UnityEngine.ConsolePlayers::ShowSignIn(int,int)");
  const uint32_t three =
      scripting::FindFunction("UnityEngine.ConsolePlayers::ShowSignIn(int,int,int)");
  // The two flags are set against each other: signed in but offline answers true, online but not
  // signed in answers false. A test that looked at the online flag would get both wrong.
  players_->SetPlayer(kFirst, {.signed_in = true, .online = false, .name = "A"});
  players_->SetPlayer(kFirst + 1, {.signed_in = false, .online = true, .name = "B"});
  EXPECT_TRUE(s.Call<bool>(signed_in, kFirst));
  EXPECT_FALSE(s.Call<bool>(signed_in, kFirst + 1));
  // Controller 4 is outside the range and answers false.
  EXPECT_FALSE(s.Call<bool>(signed_in, 4));
  s.Call(two, 1, 0x90000);
  s.Call(three, 1, 1, 0);
  using Request = players::ConsolePlayers::SignInRequest;
  // The form with two arguments is recorded with -1 in the third place, which keeps it apart from
  // a call that passed 0 there.
  EXPECT_EQ(players_->sign_in_requests(), (std::vector<Request>{{1, 0x90000, -1}, {1, 1, 0}}));
  players::SetCurrentPlayers(nullptr);
  EXPECT_FALSE(s.Call<bool>(signed_in, kFirst));
  s.Call(two, 1, 0x90000);
  EXPECT_EQ(players_->sign_in_requests().size(), 2u);
}

}  // namespace
}  // namespace game_test
