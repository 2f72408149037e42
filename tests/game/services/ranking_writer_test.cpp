// RankingWriter over the console's players and boards, with controller 2 in the first player
// slot: the board of each mode, the write operation opened, filled and ended, every road on which
// the platform reports an operation unusable, and a value written in one run read back by the
// platform services after a restart over the same user-data folder.
#include <string>
#include <vector>

#include "ranking_fixture.h"
#include "console_ranking.h"
#include "services/ranking_writer.h"
#include "services/status_entry.h"

namespace game_test {
namespace {

using ranking::Row;

// A write runs in three steps: BeginForMode picks the board from the manager's mode and flag and
// opens an operation, WriteValue hands a value over and ends it, and Finish ends one that is still
// open. The writer keeps the open operation in its operation field, and a null there means idle.
// Sign-in and the failed mark are changed between the steps to see which calls keep the operation
// and which drop it. The last test reads the written value back through PlatformServices.
class RankingWriterTest : public RankingFixture {
 protected:
  gref<RankingWriter> Writer() {
    return script().Call<gref<RankingWriter>>(fn::RankingWriter_get_Instance);
  }
  bool Begin() { return script().Call<bool>(fn::RankingWriter_BeginForMode, Writer()); }
  bool WriteValue(uint32_t value, int32_t index = 0) {
    return script().Call<bool>(fn::RankingWriter_WriteValue, Writer(), value, index);
  }
  void Finish() { script().Call(fn::RankingWriter_Finish, Writer()); }
  // Clears the flag explicitly when it is not wanted, because the manager keeps it from one call
  // to the next.
  void SetMode(int32_t mode, bool challenge) {
    script().Call(fn::CentralManager_SetMode, Manager(), mode);
    if (challenge) {
      script().Call(fn::CentralManager_SetFlag, Manager(), 0x80);
    } else {
      script().Call(fn::CentralManager_ClearFlag, Manager(), 0x80);
    }
  }
  // Only the online state varies; the id stays the same, so signing in again brings back the same
  // player.
  void SignIn(bool online) {
    players_->SetPlayer(kFirst, {.online = online, .id = kFirstId, .second_id = 0, .name = "First"});
  }
  // Gives 0 when the writer holds no operation, so a test can compare handles without looking at
  // the reference first.
  int32_t OperationHandle() {
    const uint32_t op = Writer()->operation.get().address;
    return op ? gref<unity::RankingWriteOperation>(op)->handle.get() : 0;
  }
  // Opens an operation for board 13.
  void BeginMatchWrite() {
    SetMode(1, false);
    ASSERT_TRUE(Begin());
    ASSERT_NE(OperationHandle(), 0);
  }
};

TEST_F(RankingWriterTest, InstanceIsMadeOnceAndStartsIdle) {
  const gref<RankingWriter> w = Writer();
  ASSERT_TRUE(w);
  EXPECT_EQ(managed::ClassOf(w.address), Slot(kClassRankingWriter));
  EXPECT_EQ(Writer().address, w.address);
  EXPECT_EQ(w->operation.get().address, 0u);
  EXPECT_EQ(w->boardId.get(), 0);
  EXPECT_EQ(w->columns.get().address, 0u);
}

// The flag wins over the mode: with it set, each mode from 0 to 8 writes to board 14. Without it,
// mode 1 gives board 13, mode 6 gives board 15, and the rest have no board, so nothing is begun
// for them.
TEST_F(RankingWriterTest, TheBoardOfTheMode) {
  for (bool challenge : {true, false}) {
    for (int32_t mode = 0; mode <= 8; ++mode) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " challenge " << challenge);
      SetMode(mode, challenge);
      const size_t creates = ranking_->creates().size();
      const int32_t board = challenge ? 14 : mode == 6 ? 15 : mode == 1 ? 13 : 0;
      // Reset by hand, because the writer would otherwise still show the board of an earlier mode
      // and the check for 0 could not hold.
      Writer()->boardId = 0;
      ASSERT_EQ(Begin(), board != 0);
      if (board == 0) {
        EXPECT_EQ(ranking_->creates().size(), creates);  // nothing begun
        EXPECT_EQ(Writer()->boardId.get(), 0);
        continue;
      }
      ASSERT_EQ(ranking_->creates().size(), creates + 1);
      const auto& create = ranking_->creates().back();
      EXPECT_EQ(create.controller, kFirst);
      EXPECT_EQ(create.kind, 1);
      EXPECT_EQ(create.flags, 0);
      EXPECT_EQ(Writer()->boardId.get(), board);
      const managed::Array<unity::RankingColumn> columns = Writer()->columns;
      ASSERT_EQ(columns->length(), 1u);
      const gref<unity::RankingColumn> column(managed::ArrayElementAddress(columns.address, 0));
      EXPECT_EQ(column->id.get(), 0x20000001u);
      EXPECT_EQ(column->kind, 0);
      // Without this the operation would stay open, and the next Begin would keep it and return
      // false.
      Finish();  // signed in: the operation ends, the next mode may begin
      EXPECT_EQ(Writer()->operation.get().address, 0u);
    }
  }
  EXPECT_EQ(ranking_->open_operations(), 0u);
}

TEST_F(RankingWriterTest, NothingIsBegunWithoutSignInOrWhileAnOperationIsOpen) {
  SetMode(1, false);
  SignIn(false);
  EXPECT_FALSE(Begin());
  EXPECT_TRUE(ranking_->creates().empty());

  SignIn(true);
  BeginMatchWrite();
  const int32_t open = OperationHandle();
  EXPECT_FALSE(Begin());  // open and usable: kept
  EXPECT_EQ(OperationHandle(), open);
  EXPECT_EQ(ranking_->creates().size(), 1u);
  // The failed operation takes one call of its own to clear away: the next Begin drops it and
  // returns false, and only the Begin after that opens a new one.
  ranking_->MarkFailed(open);
  EXPECT_FALSE(Begin());  // unusable: dropped, no new one begun
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_EQ(ranking_->open_operations(), 0u);
  EXPECT_EQ(ranking_->creates().size(), 1u);
  EXPECT_TRUE(Begin());
}

// The board is stored before the platform is asked for an operation, so boardId alone does not
// show that a write is open; the operation field does.
TEST_F(RankingWriterTest, NoOperationGiven) {
  SetMode(1, false);
  ranking_->FailNextCreate();
  EXPECT_FALSE(Begin());
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_EQ(Writer()->boardId.get(), 13);  // the board is kept all the same
  EXPECT_FALSE(WriteValue(5));
  EXPECT_TRUE(ranking_->writes().empty());
}

TEST_F(RankingWriterTest, WriteValueHandsTheValueOverAndFinishesTheOperation) {
  ASSERT_TRUE(ranking_->PutRow(13, 900, 5, "Other"));
  BeginMatchWrite();
  const int32_t op = OperationHandle();
  // The largest unsigned 32-bit value. It has to arrive as 4294967295 in the 64-bit field; read as
  // signed it would be -1 and rank below the other player's 5.
  ASSERT_TRUE(WriteValue(4294967295u));
  ASSERT_EQ(ranking_->writes().size(), 1u);
  const ranking::WriteRequest& w = ranking_->writes()[0];
  EXPECT_EQ(w.operation, op);
  EXPECT_EQ(w.player_id, kFirstId);
  EXPECT_EQ(w.boards, (std::vector<ranking::BoardValues>{
                          {13, {{0x20000001u, 2, uint64_t{4294967295u}}}}}));
  // Finished, so the platform committed it; nothing is left open.
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_EQ(ranking_->open_operations(), 0u);
  // The board holds the new row only because WriteValue also finished the operation; the test
  // itself does not call Finish.
  EXPECT_EQ(ranking_->Board(13),
            (std::vector<Row>{{kFirstId, 4294967295, "First", 1}, {900, 5, "Other", 2}}));

  EXPECT_FALSE(WriteValue(7));  // a second time: no operation
  EXPECT_EQ(ranking_->writes().size(), 1u);
}

TEST_F(RankingWriterTest, WriteValueOnAFailedOperationOrOutsideTheColumns) {
  BeginMatchWrite();
  // An index outside the columns raises before anything is written; the operation stays.
  const int32_t op = OperationHandle();
  // There is one column, so 0 is the only valid index; 1 lies just past it and -1 just below.
  for (int32_t index : {1, -1}) {
    EXPECT_EQ(RaisedKind([&] { WriteValue(5, index); }), managed::ExceptionKind::kIndexOutOfRange);
    EXPECT_EQ(OperationHandle(), op);
  }
  EXPECT_TRUE(ranking_->writes().empty());
  const gref<unity::RankingColumn> column(
      managed::ArrayElementAddress(Writer()->columns.get().address, 0));
  // The column is as Begin made it, so the index is checked before the column is changed.
  EXPECT_EQ(column->kind, 0);

  // The same operation is now unusable. WriteValue returns false without raising, hands nothing
  // over and lets the operation go.
  ranking_->MarkFailed(op);
  EXPECT_FALSE(WriteValue(5));
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_TRUE(ranking_->writes().empty());
  EXPECT_EQ(ranking_->open_operations(), 0u);  // discarded
}

// Finish drops a failed operation and ends a good one, but leaves it alone while the player is
// signed out, so the handle must be unchanged until a Finish after the next sign-in.
TEST_F(RankingWriterTest, Finish) {
  Finish();  // none: nothing
  EXPECT_EQ(ranking_->open_operations(), 0u);

  BeginMatchWrite();
  ranking_->MarkFailed(OperationHandle());
  Finish();
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_EQ(ranking_->open_operations(), 0u);

  BeginMatchWrite();
  const int32_t op = OperationHandle();
  SignIn(false);
  Finish();  // signed out: stays open for a later Finish
  EXPECT_EQ(OperationHandle(), op);
  EXPECT_EQ(ranking_->open_operations(), 1u);
  SignIn(true);
  Finish();
  EXPECT_EQ(Writer()->operation.get().address, 0u);
  EXPECT_EQ(ranking_->open_operations(), 0u);
}

TEST_F(RankingWriterTest, AValueWrittenInOneRunIsReadInTheNext) {
  ASSERT_TRUE(ranking_->PutRow(13, 900, 5, "Other"));
  BeginMatchWrite();
  ASSERT_TRUE(WriteValue(1234));

  Reboot();
  ASSERT_FALSE(HasFatalFailure());
  // Fetched after the restart, because the run before had its own instance; only what was saved to
  // the user-data folder carries over.
  const gref<PlatformServices> p = Services();
  script().Call(fn::PlatformServices_Initialize, p);
  p->rankingView = 0;
  script().Call(fn::PlatformServices_ReadRanking, p, 13, uint16_t{0}, 1u, 80);
  Pump();
  ASSERT_TRUE(script().Call<bool>(fn::PlatformServices_IsRankingReadFinished, p));
  const auto entries = managed::NewArray<gref<StatusEntry>>(Slot(kClassStatusEntry), 80);
  // Each of the 80 places gets an object, enough for as many rows as the read asks for; the board
  // has just two.
  for (uint32_t i = 0; i < 80; ++i) {
    const auto entry = managed::New<StatusEntry>(Slot(kClassStatusEntry));
    script().Call(fn::StatusEntry_ctor, entry);
    entries->set(i, entry);
  }
  ASSERT_EQ(script().Call<int32_t>(fn::PlatformServices_CopyRankingRows, p, entries), 2);
  const gref<StatusEntry> first = entries->at(0);
  EXPECT_EQ(PlayerIdOf(*first), kFirstId);
  EXPECT_EQ(script().ReadString(first->name.get().address), "First");
  // 1234 beats the other player's 5, so the first player's row comes first with rank 1.
  EXPECT_EQ(first->value.get(), 1234);
  EXPECT_EQ(first->rank.get(), 1);
  EXPECT_EQ(entries->at(1)->rank.get(), 2);

  // The constructor's default is 1, the same as the expected rank. Starting from 9 makes sure the
  // 1 comes from the read.
  p->ownRank = 9;
  script().Call(fn::PlatformServices_ReadOwnRank, p, 13);
  Pump();
  EXPECT_EQ(script().Call<int32_t>(fn::PlatformServices_GetOwnRank, p), 1);
}

}  // namespace
}  // namespace game_test
