// IndexedApplyTable through its guest entries: the choice of entry (an index past the end or a
// negative one selects entry 0), the target's truth test before anything is read, the failures
// of an empty or missing table, and the registration with the central manager.
#include "behaviour_fixture.h"
#include "triggers/indexed_apply_table.h"
#include "player/managed/list.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Calls the table's guest entries on a renderer and reads the look back from it. The table's
// object is inactive, so the engine's Start does not run for it and a test can register it by its
// own call. A test fills firstTable or secondTable, applies an index to target_, and compares the
// look with the list of materials it built or with original_look_, which is read before anything
// is applied.
class IndexedApplyTableTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    table_ = gref<IndexedApplyTable>(AddBehaviour(MakeObject("table", false), "IndexedApplyTable"));
    target_ = AddRenderer(MakeObject("target"));
    original_look_ = LookOf(target_);
  }
  // A table of `n` new looks.
  gref<ArrayOf<gref<Object>>> Looks(int n, std::vector<uint32_t>* out) {
    // Cleared first, so that position i in the list is entry i of the new array even when a vector
    // is used again.
    out->clear();
    for (int i = 0; i < n; ++i)
      out->push_back(eng().render().CreateMaterial("look" + std::to_string(i))->wrapper);
    return gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.Material", *out));
  }
  // The target is passed as a plain address, which lets a test hand over 0 or the wrapper of a
  // destroyed renderer.
  void ApplyFirst(uint32_t target, int32_t index) {
    script().Call(fn::IndexedApplyTable_ApplyFirst, table_, target, index);
  }
  void ApplySecond(uint32_t target, int32_t index) {
    script().Call(fn::IndexedApplyTable_ApplySecond, table_, target, index);
  }

  gref<IndexedApplyTable> table_;
  engine::Renderer* target_ = nullptr;
  uint32_t original_look_ = 0;
  std::vector<uint32_t> first_, second_;
};

TEST_F(IndexedApplyTableTest, IndexChoosesItsEntryOrEntryZero) {
  table_->firstTable = Looks(5, &first_);
  struct Case {
    int32_t index;
    int entry;
  };
  // With five entries, 4 is the last index that selects itself and 5 the first that falls back to
  // entry 0. The two extremes show that the range test holds over all of int32.
  const Case cases[] = {{0, 0}, {2, 2}, {4, 4}, {5, 0}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ApplyFirst(target_->wrapper, c.index);
    EXPECT_EQ(LookOf(target_), first_[c.entry]);
  }
}

TEST_F(IndexedApplyTableTest, EachTableClampsAgainstItsOwnLength) {
  table_->firstTable = Looks(3, &first_);
  table_->secondTable = Looks(5, &second_);
  // Index 3 is past the end of the three-entry table, so entry 0 is applied; in the five-entry
  // table the same index is valid and selects entry 3.
  ApplyFirst(target_->wrapper, 3);
  EXPECT_EQ(LookOf(target_), first_[0]);
  ApplySecond(target_->wrapper, 3);
  EXPECT_EQ(LookOf(target_), second_[3]);
}

TEST_F(IndexedApplyTableTest, MissingOrDestroyedTargetIsLeftAlone) {
  table_->firstTable = Looks(0, &first_);  // empty: reading it would fail
  table_->secondTable = gref<ArrayOf<gref<Object>>>(0u);
  EXPECT_NO_THROW(ApplyFirst(0, 0));
  eng().scene().Destroy(target_->wrapper);
  // The wrapper has to be copied before the frame is stepped, because the renderer's record does
  // not outlive its destruction.
  const uint32_t destroyed = target_->wrapper;
  Step();
  EXPECT_NO_THROW(ApplyFirst(destroyed, 1));
  EXPECT_NO_THROW(ApplySecond(destroyed, 1));
}

TEST_F(IndexedApplyTableTest, EmptyTableFailsAndKeepsTheLook) {
  table_->firstTable = Looks(0, &first_);
  EXPECT_EQ(RaisedKind([&] { ApplyFirst(target_->wrapper, 0); }),
            ExceptionKind::kIndexOutOfRange);
  // Index 7 falls back to entry 0, which an empty table does not have either, so the fallback
  // fails just as index 0 does.
  EXPECT_EQ(RaisedKind([&] { ApplyFirst(target_->wrapper, 7); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_EQ(LookOf(target_), original_look_);
}

TEST_F(IndexedApplyTableTest, MissingTableIsANullReference) {
  table_->firstTable = Looks(2, &first_);
  // Only firstTable is filled. The target is alive, so the call passes its truth test and goes on
  // to the null second table.
  EXPECT_EQ(RaisedKind([&] { ApplySecond(target_->wrapper, 0); }), ExceptionKind::kNullReference);
  EXPECT_EQ(LookOf(target_), original_look_);
}

TEST_F(IndexedApplyTableTest, RegisterHandsTheTableToTheManager) {
  const auto manager = Manager();
  ASSERT_NE(manager.address, 0u);
  script().Call(fn::IndexedApplyTable_Register, table_);
  const auto statics = ManagerStatics();
  EXPECT_TRUE(managed::ListContains(statics->roundObjects.get(), table_.address));
  // The manager notifies its round objects through the round-object interface.
  EXPECT_TRUE(managed::IsInstanceOf(table_.address, managed::FindClass("IRoundObject")));
}

TEST_F(IndexedApplyTableTest, EngineStartRegisters) {
  // Unlike table_, this one sits on an active object, so the next frame runs its Start.
  const gref<IndexedApplyTable> live(AddBehaviour(MakeObject("live"), "IndexedApplyTable"));
  ASSERT_NE(Manager().address, 0u);
  Step();
  EXPECT_TRUE(managed::ListContains(ManagerStatics()->roundObjects.get(), live.address));
}

TEST_F(IndexedApplyTableTest, RoundNotificationsChangeNothing) {
  table_->firstTable = Looks(2, &first_);
  table_->secondTable = Looks(2, &second_);
  // Leaves a look that is neither the original nor an entry of the first table, so a notification
  // that restored or applied another one would show.
  ApplySecond(target_->wrapper, 1);
  const uint32_t first = table_->firstTable.get().address;
  const uint32_t second = table_->secondTable.get().address;
  for (uint32_t entry : {fn::IndexedApplyTable_RoundReset, fn::IndexedApplyTable_GameOver,
                         fn::IndexedApplyTable_Restart, fn::IndexedApplyTable_RoundComplete,
                         fn::IndexedApplyTable_NextRound, fn::IndexedApplyTable_PlayStart}) {
    script().Call(entry, table_);
  }
  EXPECT_EQ(LookOf(target_), second_[1]);
  EXPECT_EQ(table_->firstTable.get().address, first);
  EXPECT_EQ(table_->secondTable.get().address, second);
  // The same array address does not prove the same contents, so an entry is read as well.
  EXPECT_EQ(table_->firstTable.get()->at(0).address, first_[0]);
}

}  // namespace
}  // namespace game_test
