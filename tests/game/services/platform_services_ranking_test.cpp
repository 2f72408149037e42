// PlatformServices, its player and ranking side over the console's players and boards, with
// controller 2 in the first player slot: the handlers and the first player's id that Initialize
// sets up, the id refreshes, the player overlay, the four kinds of ranking read, their rows
// handler and the copy into the row objects, and the own rank.
#include <cstring>
#include <string>
#include <vector>

#include "player/managed/delegate.h"
#include "ranking_fixture.h"
#include "services/status_entry.h"

namespace game_test {
namespace {

using ranking::ReadKind;
using ranking::Row;

// Each read goes out through the script entry point, waits in the console side behind ranking_,
// and reaches the rows handler only when Pump runs. The handler leaves the rows, their count and
// the own row and rank in the one PlatformServices object, from which Copy fills StatusEntry
// objects that the caller has made beforehand. Tests change fields such as rankingView directly
// between calls, so the order of set-up, read, pump and check matters. Log lines gather in
// messages_ until a test clears them.
class PlatformServicesRankingTest : public RankingFixture {
 protected:
  // The object's rankingView decides what becomes of these arguments, so a test sets the view
  // before it calls this. The default count of 80 equals the length of the row array that the
  // constructor makes.
  void Read(int32_t board = 13, uint16_t column = 0, uint32_t first = 1, int32_t count = 80) {
    script().Call(fn::PlatformServices_ReadRanking, Services(), board, column, first, count);
  }
  bool Finished() { return script().Call<bool>(fn::PlatformServices_IsRankingReadFinished, Services()); }
  // A read answered with `answer`, delivered.
  void ReadAnswered(ranking::Answer answer) {
    // The replacement holds for the next read only, so it has to be in place before Read. An
    // answer carries its count and its rows separately, which lets a test make the two disagree or
    // leave the rows out.
    ranking_->ReplaceNextAnswer(std::move(answer));
    Read();
    Pump();
    // A failed ASSERT leaves only this helper; the calling test runs on, and its later checks may
    // then fail as a consequence.
    ASSERT_TRUE(Finished());
  }
  // The copy writes into objects that already exist, so each element gets its own StatusEntry here
  // instead of staying null.
  managed::Array<gref<StatusEntry>> Entries(int32_t n) {
    const auto entries = managed::NewArray<gref<StatusEntry>>(Slot(kClassStatusEntry), n);
    for (int32_t i = 0; i < n; ++i) {
      const auto entry = managed::New<StatusEntry>(Slot(kClassStatusEntry));
      // The allocation and the constructor are separate steps, as in script code, so the
      // constructor has to be called by hand.
      script().Call(fn::StatusEntry_ctor, entry);
      entries->set(static_cast<uint32_t>(i), entry);
    }
    return entries;
  }
  int32_t Copy(managed::Array<gref<StatusEntry>> targets) {
    return script().Call<int32_t>(fn::PlatformServices_CopyRankingRows, Services(), targets);
  }
  // Builds rows that differ in every field, so a mixed-up index shows. Row 2, for example, has id
  // 0x500000002, value 998, name "P2" and rank 3. The ids need more than 32 bits, so an id cut to
  // its low word would not compare equal.
  static std::vector<Row> Rows(int n) {
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) {
      rows.push_back({0x0000000500000000ull + static_cast<uint64_t>(i), 1000 - i,
                      "P" + std::to_string(i), i + 1});
    }
    return rows;
  }
};

// The later tests rely on this state: a null name and a rank of 0 are how they recognise an entry
// that the copy did not touch.
TEST_F(PlatformServicesRankingTest, StatusEntryStartsZero) {
  const auto entry = Entries(1)->at(0);
  EXPECT_EQ(managed::ClassOf(entry.address), Slot(kClassStatusEntry));
  EXPECT_EQ(entry->name.get().address, 0u);
  EXPECT_EQ(entry->rank.get(), 0);
  EXPECT_EQ(entry->value.get(), 0);
  EXPECT_EQ(PlayerIdOf(*entry), 0u);
}

// View 1 drops the first rank and asks around the controller's player; view 2 drops the count as
// well and asks by player id. Views outside 0 to 2, here 3 and -1, read from a rank just as view 0
// does, and requests of that kind name no controller or player.
TEST_F(PlatformServicesRankingTest, ReadRankingStartsTheReadOfTheView) {
  players_->SetPlayer(kFirst, {.online = true, .id = kFirstId, .second_id = 9, .name = "First"});
  struct Case {
    int32_t view;
    ReadKind kind;
    uint32_t first;
    int32_t count;
    int32_t controller;
    uint64_t id;
  };
  const Case cases[] = {
      {0, ReadKind::kFromRank, 33, 80, -1, 0},
      {1, ReadKind::kAroundPlayer, 0, 80, kFirst, 0},
      {2, ReadKind::kForPlayer, 0, 0, kFirst, kFirstId},
      {3, ReadKind::kFromRank, 33, 80, -1, 0},
      {-1, ReadKind::kFromRank, 33, 80, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    const gref<PlatformServices> p = Services();
    p->rankingView = c.view;
    // Set by hand so that there is something to clear: starting a read must withdraw the rows of
    // the one before, or a poller would take old rows for new ones.
    p->rowsReady = true;
    Read(14, 7, 33, 80);
    EXPECT_FALSE(p->rowsReady);
    const ranking::ReadRequest& r = ranking_->reads().back();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.board, 14);
    EXPECT_EQ(r.columns, (std::vector<uint16_t>{7}));
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.controller, c.controller);
    EXPECT_EQ(r.player_id, c.id);
    Pump();
    EXPECT_TRUE(Finished());
  }
  // Five views and five requests: no view sends a second read.
  EXPECT_EQ(ranking_->reads().size(), 5u);
}

// The refusal is reported while the read is being started. The three pumps give a late answer or a
// repeated log line the chance to appear, and neither does.
TEST_F(PlatformServicesRankingTest, ARefusedReadLogsOnceAndNeverFinishes) {
  ranking_->RefuseNextRead();
  Read();
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: ranking read not started"}));
  for (int i = 0; i < 3; ++i) Pump();
  EXPECT_FALSE(Finished());
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(PlatformServicesRankingTest, RowsAreCopiedOnceIntoTheRowObjects) {
  std::vector<Row> rows = Rows(3);
  rows[1].value = -5;  // the platform's values are 32-bit words
  ReadAnswered({3, rows});
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: ranking rows read: 3",
                                                 "PlatformServices: rows array of 3 entries"}));
  // One target more than there are rows, so that the fourth entry shows where the copy stops.
  const auto targets = Entries(4);
  EXPECT_EQ(Copy(targets), 3);
  EXPECT_FALSE(Finished());
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const gref<StatusEntry> e = targets->at(i);
    EXPECT_EQ(script().ReadString(e->name.get().address), rows[i].name);
    EXPECT_EQ(e->rank.get(), rows[i].rank);
    // The row's value is wider than the entry's 32-bit field, so the expected value is narrowed
    // first; -5 has to come through with its sign.
    EXPECT_EQ(e->value.get(), static_cast<int32_t>(rows[i].value));
    EXPECT_EQ(PlayerIdOf(*e), rows[i].player_id);
  }
  EXPECT_EQ(targets->at(3)->name.get().address, 0u);  // untouched

  // A read of 0 rows: the old rows stay, nothing is copied.
  const uint32_t kept = Services()->rankingRows.get().address;
  // An answer of 0 rows still counts as finished, since the helper asserts that. Only the count
  // drops to 0; the array reference is compared by address to show that it was not exchanged.
  ReadAnswered({0, std::vector<Row>{}});
  EXPECT_EQ(Services()->rowCount.get(), 0);
  EXPECT_EQ(Services()->rankingRows.get().address, kept);
  const auto untouched = Entries(2);
  EXPECT_EQ(Copy(untouched), 0);
  EXPECT_FALSE(Finished());
  EXPECT_EQ(untouched->at(0)->name.get().address, 0u);
  EXPECT_EQ(untouched->at(0)->rank.get(), 0);

  // A count without an array counts as none.
  ReadAnswered({3, std::nullopt});
  EXPECT_EQ(Services()->rowCount.get(), 0);
  EXPECT_EQ(Services()->rankingRows.get().address, kept);
}

// The count kept is the smaller of the reported count and the array's length: 5 against 2 rows
// gives 2. Taken as unsigned, -1 is 4294967295, so against 3 rows it gives 3.
TEST_F(PlatformServicesRankingTest, ACountAboveTheRowsKeepsTheRowsThereAre) {
  ReadAnswered({5, Rows(2)});
  EXPECT_EQ(Services()->rowCount.get(), 2);
  const auto targets = Entries(5);
  EXPECT_EQ(Copy(targets), 2);
  EXPECT_EQ(targets->at(2)->rank.get(), 0);

  // A negative count (a huge one, unsigned) keeps the rows there are too.
  ReadAnswered({-1, Rows(3)});
  EXPECT_EQ(Services()->rowCount.get(), 3);
}

// Three rows meet two targets: entries 0 and 1 are filled, and the access to index 2 raises. The
// finished state is gone although the copy broke off, so clearing it cannot be the copy's last
// step.
TEST_F(PlatformServicesRankingTest, AShortTargetArrayRaisesOnce) {
  ReadAnswered({3, Rows(3)});
  const auto targets = Entries(2);
  EXPECT_EQ(RaisedKind([&] { Copy(targets); }), managed::ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(targets->at(1)->rank.get(), 2);  // written before the error
  EXPECT_FALSE(Finished());                  // the poller meets it once
}

// Only view 1 looks for the first player among the rows. In the other views, or when no row
// matches, the own row is 0 and the own rank 1. A match at index 0 also gives row 0, so there the
// rank of 7 is what tells it from no match.
TEST_F(PlatformServicesRankingTest, TheOwnRowOfAViewOneRead) {
  // 80 rows, the first player's at index 37 with rank 52.
  std::vector<Row> rows = Rows(80);
  rows[37].player_id = kFirstId;
  rows[37].rank = 52;
  rows[38].player_id = kFirstId;  // only the first match counts
  rows[38].rank = 99;
  std::vector<Row> first_row = rows;
  first_row[0].player_id = kFirstId;
  first_row[0].rank = 7;
  std::vector<Row> without = rows;
  without[37].player_id = 1;
  without[38].player_id = 1;
  struct Case {
    int32_t view;
    const std::vector<Row>* rows;
    int32_t own_row;
    int32_t own_rank;
  };
  const Case cases[] = {
      {1, &rows, 37, 52},
      {0, &rows, 0, 1},
      {2, &rows, 0, 1},
      {1, &without, 0, 1},
      {1, &first_row, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    const gref<PlatformServices> p = Services();
    // Neither 11 nor 12 is an expected result, so a value left over from the case before, or never
    // written, would fail the checks below.
    p->ownRankingRow = 11;
    p->ownRank = 12;
    p->rankingView = c.view;
    ReadAnswered({80, *c.rows});
    EXPECT_EQ(script().Call<int32_t>(fn::PlatformServices_GetOwnRankingRow, p), c.own_row);
    EXPECT_EQ(p->ownRank.get(), c.own_rank);
  }
  // Past the rows kept the search does not go.
  Services()->rankingView = 1;
  // The array still holds all 80 rows, but a count of 37 keeps indices 0 to 36. The match at index
  // 37 lies just past them and is not found.
  ReadAnswered({37, rows});
  EXPECT_EQ(Services()->ownRankingRow.get(), 0);
}

// The other player's 90 beats the first player's 80, so the expected rank is 2. That differs from
// the constructor's 1, which makes it visible when the answer arrives.
TEST_F(PlatformServicesRankingTest, OwnRank) {
  ASSERT_TRUE(ranking_->PutRow(13, 100, 90, "A"));
  ASSERT_TRUE(ranking_->PutRow(13, kFirstId, 80, "First"));
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_ReadOwnRank, p, 13);
  const ranking::ReadRequest& r = ranking_->reads().back();
  EXPECT_EQ(r.kind, ReadKind::kOwnRow);
  EXPECT_EQ(r.board, 13);
  EXPECT_EQ(r.columns, (std::vector<uint16_t>{0}));
  EXPECT_EQ(r.player_id, kFirstId);
  EXPECT_EQ(r.first, 0u);  // what the own-row read does not take stays unset
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.controller, -1);
  EXPECT_EQ(script().Call<int32_t>(fn::PlatformServices_GetOwnRank, p), 1);  // not yet
  Pump();
  EXPECT_EQ(script().Call<int32_t>(fn::PlatformServices_GetOwnRank, p), 2);
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: own rank read",
                                                 "PlatformServices: own rank 2"}));

  // A player without a row on the board keeps the rank.
  messages_.clear();
  script().Call(fn::PlatformServices_ReadOwnRank, p, 15);
  Pump();
  EXPECT_EQ(p->ownRank.get(), 2);
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: own rank read"}));
  // This answer claims one row but brings no array, so there is no rank to take and the old one
  // has to stay.
  ranking_->ReplaceNextAnswer({1, std::nullopt});
  script().Call(fn::PlatformServices_ReadOwnRank, p, 13);
  Pump();
  EXPECT_EQ(p->ownRank.get(), 2);
  // Neither an empty array nor none raises.
  for (uint32_t rows : {managed::NewArray(Slot(kClassRankingRow), 0), 0u}) {
    EXPECT_NO_THROW(script().Call(fn::PlatformServices_OnOwnRankRead, p, 0, 0, rows));
  }
  EXPECT_EQ(p->ownRank.get(), 2);
}

TEST_F(PlatformServicesRankingTest, InitializeInstallsTheHandlersAndReadsTheFirstId) {
  players_->SetPlayer(0, {.online = true, .id = 41, .second_id = 42, .name = "Zero"});
  const gref<PlatformServices> p = Services();
  // A view other than the default, so that the check for 0 below proves Initialize resets it.
  p->rankingView = 2;
  script().Call(fn::PlatformServices_Initialize, p);
  EXPECT_EQ(p->playerId.get(), 42u);  // controller 0's second id, not c0's
  EXPECT_TRUE(p->hasPlayerId);
  EXPECT_EQ(p->rankingView.get(), 0);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"PlatformServices: first player-state handler installed"}));
  struct HandlerSlot {
    players::StateHandler slot;
    uint32_t method;
  };
  const HandlerSlot slots[] = {
      {players::StateHandler::kSignInChanged, fn::PlatformServices_CheckPlayerId},
      {players::StateHandler::kProfileChanged, fn::PlatformServices_RefreshPlayerId},
  };
  // Each slot must hold a delegate bound to this very object and to the right method; with the two
  // methods exchanged, the wrong id would be read after a change.
  for (const HandlerSlot& s : slots) {
    const gref<managed::Delegate> d(players::ConsolePlayers::Handler(s.slot));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.get().address, p.address);
    EXPECT_EQ(d->method.get(), s.method);
  }

  // A second Initialize changes nothing, not even the id.
  players_->SetPlayer(0, {.online = true, .id = 41, .second_id = 43, .name = "Zero"});
  const uint32_t sign_in = players::ConsolePlayers::Handler(players::StateHandler::kSignInChanged);
  script().Call(fn::PlatformServices_Initialize, p);
  EXPECT_EQ(p->playerId.get(), 42u);
  EXPECT_EQ(players::ConsolePlayers::Handler(players::StateHandler::kSignInChanged), sign_in);

  // The platform calls them when a player's state changes.
  messages_.clear();
  // The two handlers read different ids. The sign-in change stores the player's id, 44, and the
  // profile change stores the second id, 46; each also leaves one log line, in that order.
  players_->ChangePlayer(0, {.online = true, .id = 44, .second_id = 45, .name = "Zero"},
                         players::StateHandler::kSignInChanged, script().ctx(), script().base());
  EXPECT_EQ(p->playerId.get(), 44u);
  players_->ChangePlayer(0, {.online = true, .id = 44, .second_id = 46, .name = "Zero"},
                         players::StateHandler::kProfileChanged, script().ctx(), script().base());
  EXPECT_EQ(p->playerId.get(), 46u);
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: checking the player id",
                                                 "PlatformServices: player id found"}));
}

// The id is stored in both cases; only the flag tells a real id from 0.
TEST_F(PlatformServicesRankingTest, InitializeHasAnIdOnlyWhenTheSecondIdIsNotZero) {
  for (uint64_t id : {uint64_t{0}, uint64_t{1}}) {
    SCOPED_TRACE(id);
    Reboot();  // a fresh instance: Initialize runs once per process
    // Reboot is a helper with checks of its own, and a fatal failure inside it would not end this
    // test by itself.
    ASSERT_FALSE(HasFatalFailure());
    players_->SetPlayer(0, {.online = true, .id = 9, .second_id = id, .name = "Zero"});
    const gref<PlatformServices> p = Services();
    script().Call(fn::PlatformServices_Initialize, p);
    EXPECT_EQ(p->playerId.get(), id);
    EXPECT_EQ(static_cast<bool>(p->hasPlayerId), id != 0);
  }
}

TEST_F(PlatformServicesRankingTest, CheckPlayerIdKeepsTheIdWhileTheSystemOverlayShows) {
  players_->SetPlayer(0, {.online = true, .id = 41, .second_id = 0, .name = "Zero"});
  const gref<PlatformServices> p = Services();
  // A recognisable old id, different from both ids of controller 0, so that keeping it and reading
  // a new one cannot be confused.
  p->playerId = 7u;
  players_->set_system_overlay_showing(true);
  script().Call(fn::PlatformServices_CheckPlayerId, p);
  EXPECT_EQ(p->playerId.get(), 7u);
  EXPECT_EQ(players_->system_overlay_queries(), 1);
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"PlatformServices: system overlay showing, player id kept"}));

  messages_.clear();
  players_->set_system_overlay_showing(false);
  script().Call(fn::PlatformServices_CheckPlayerId, p);
  EXPECT_EQ(p->playerId.get(), 41u);  // controller 0's id
  EXPECT_FALSE(p->hasPlayerId);       // left as it was
  // The query count runs on from the first call: one query while the overlay showed, then two more
  // in the call that went through.
  EXPECT_EQ(players_->system_overlay_queries(), 3);  // asked twice
  EXPECT_EQ(messages_, (std::vector<std::string>{"PlatformServices: checking the player id"}));
}

// Controller 3 carries both an id and a second id, and controller 0 has a second id of 2. Only
// controller 3's second id matches the expected values, so reading the wrong player or the wrong
// id would show.
TEST_F(PlatformServicesRankingTest, RefreshPlayerIdAsksForIdControllersPlayer) {
  players_->SetPlayer(0, {.online = true, .id = 1, .second_id = 2, .name = "Zero"});
  const gref<PlatformServices> p = Services();
  p->idController = 3;
  struct Case {
    uint64_t id;
    bool has;
    std::vector<int32_t> follow_ups;
    const char* line;
  };
  const Case cases[] = {
      {5, true, {0}, "PlatformServices: player id found"},
      {0, false, {0}, "PlatformServices: no player id"},  // no further request
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    messages_.clear();
    players_->SetPlayer(3, {.online = true, .id = 77, .second_id = c.id, .name = "Three"});
    script().Call(fn::PlatformServices_RefreshPlayerId, p);
    EXPECT_EQ(p->playerId.get(), c.id);
    EXPECT_EQ(static_cast<bool>(p->hasPlayerId), c.has);
    // The list of requests is not emptied between the cases. The same single entry after the
    // second case therefore means that an id of 0 asked for nothing more.
    EXPECT_EQ(players_->follow_up_requests(), c.follow_ups);
    EXPECT_EQ(messages_, (std::vector<std::string>{c.line}));
  }
}

TEST_F(PlatformServicesRankingTest, PlayerOverlayAndTheEmptyOperations) {
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_OpenPlayerOverlay, p);
  EXPECT_EQ(players_->overlay_requests(), (std::vector<int32_t>{kFirst}));
  // A byte copy of the whole object, so the comparison below covers every field without naming
  // them; references count as equal only when they point to the same object.
  const PlatformServices before = *p;
  script().Call(fn::PlatformServices_IdleA, p);
  script().Call(fn::PlatformServices_IdleB, p);
  EXPECT_EQ(std::memcmp(&before, &*p, sizeof(PlatformServices)), 0);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace game_test
