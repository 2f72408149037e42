// UnlockEntry: the three checks, the mark with its award test, and the small accessors, through
// the entry's guest addresses. The central manager's operations the entry calls are recording
// doubles, so that each call (and each call that must not happen) can be seen.
#include <vector>

#include "services/awards.h"
#include "manager/central_manager.h"
#include "game_fixture.h"
#include "player/scripting/stub_calls.h"
#include "save/unlock_entry.h"

namespace game_test {
namespace {

// Runs the UnlockEntry functions on fresh entries while the manager's counters, notices and award
// call are answered from fixture members. A test sets the canned answers and the unlock mask,
// calls a function, then compares the entry's flags, the mask and the recorded calls. The mask
// lives in the manager's settings, so every entry made within a test shares it. A check that
// reaches its threshold marks the bit, notes the achievement and calls EndGame, and marking in
// turn runs the new-unlock notice and the award test.
class UnlockEntryTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so this one has to stop by
    // itself before it uses a fixture that was not fully built.
    if (HasFatalFailure()) return;
    manager_ = Manager();
    ASSERT_TRUE(manager_);
    // The same value is returned for every kind and player, so a wrong argument shows up only in
    // counter_calls_, not in a check's result.
    script().BindStub(stub::CentralManager_GetPlayerCounter,
                      [this](uint32_t self, int32_t kind, int32_t player) {
                        counter_calls_.push_back({self, kind, player});
                        return counter_value_;
                      });
    script().BindStub(stub::CentralManager_GetLevelCounter, [this](uint32_t) {
      ++progress_calls_;
      return progress_value_;
    });
    script().BindStub(stub::CentralManager_OnNewUnlock,
                      [this](uint32_t self) { new_unlock_calls_.push_back(self); });
    // The answer is false unless a test sets all_unlocked_, so marking grants no award by default,
    // while the count still shows that the question was asked.
    script().BindStub(stub::CentralManager_AllUnlocked, [this](uint32_t) {
      ++all_unlocked_calls_;
      return all_unlocked_;
    });
    script().BindStub(stub::CentralManager_EndGame,
                      [this](uint32_t self) { end_game_calls_.push_back(self); });
    script().BindStub(stub::Awards_Grant, [this](int32_t award) { awards_.push_back(award); });
  }

  void Bind(uint32_t slot, uint32_t address) { script().BindSlot(kModule, slot, address); }

  gref<UnlockEntry> NewEntry() {
    const auto entry = script().New<UnlockEntry>("UnlockEntry");
    script().Call(fn::UnlockEntry_ctor, entry);
    return entry;
  }
  // The inner cast takes the signed value out of the field and the outer one keeps its bit
  // pattern, so a mask with bit 31 set compares as 0x80000000 and not as a negative number.
  uint32_t Bits() { return static_cast<uint32_t>(static_cast<int32_t>(manager_->settings.unlockBits)); }
  // Replaces the whole mask, so bits marked earlier in the test are lost unless they are passed in
  // again.
  void SetBits(uint32_t bits) { manager_->settings.unlockBits = static_cast<int32_t>(bits); }

  struct CounterCall {
    uint32_t self;
    int32_t kind, player;
  };
  gref<CentralManager> manager_;
  std::vector<CounterCall> counter_calls_;
  uint32_t counter_value_ = 0;
  int progress_calls_ = 0;
  uint32_t progress_value_ = 0;
  std::vector<uint32_t> new_unlock_calls_;
  int all_unlocked_calls_ = 0;
  bool all_unlocked_ = false;
  std::vector<uint32_t> end_game_calls_;
  std::vector<int32_t> awards_;
};

TEST_F(UnlockEntryTest, ANewEntryHasEveryFieldAtItsDefault) {
  const auto entry = NewEntry();
  EXPECT_EQ(entry->bitIndex, 0);
  EXPECT_EQ(entry->eventKind, 0);
  EXPECT_EQ(entry->eventThreshold, 0u);
  EXPECT_EQ(entry->totalThreshold, 0u);
  EXPECT_FALSE(entry->achieved);
  EXPECT_FALSE(entry->newlyUnlocked);
  // The object's first word holds its class pointer, which is compared with the address in the
  // class slot.
  EXPECT_EQ(script().Read<uint32_t>(entry.address), Slot(kClassUnlockEntry)) << "its class";
}

TEST_F(UnlockEntryTest, AccessorsReadAndWriteTheirFields) {
  const auto entry = NewEntry();
  script().Call(fn::UnlockEntry_SetBitIndex, entry, 7);
  EXPECT_EQ(entry->bitIndex, 7);
  script().Call(fn::UnlockEntry_SetAchieved, entry, true);
  EXPECT_TRUE(script().Call<bool>(fn::UnlockEntry_GetAchieved, entry));
  script().Call(fn::UnlockEntry_SetAchieved, entry, false);
  EXPECT_FALSE(script().Call<bool>(fn::UnlockEntry_GetAchieved, entry));
  entry->newlyUnlocked = true;
  EXPECT_TRUE(script().Call<bool>(fn::UnlockEntry_GetNewlyUnlocked, entry));
}

TEST_F(UnlockEntryTest, ResetClearsBothFlagsButNotTheBit) {
  const auto entry = NewEntry();
  entry->bitIndex = 2;
  entry->achieved = true;
  entry->newlyUnlocked = true;
  // 0x4 is bit 2, the entry's own bit, so a reset that also locked the entry again would leave 0
  // here.
  SetBits(0x4);
  script().Call(fn::UnlockEntry_Reset, entry);
  EXPECT_FALSE(entry->achieved);
  EXPECT_FALSE(entry->newlyUnlocked);
  EXPECT_EQ(Bits(), 0x4u);
}

TEST_F(UnlockEntryTest, IsUnlockedTestsTheBitModulo32) {
  const auto entry = NewEntry();
  struct Case {
    int32_t index;
    uint32_t bits;
    bool unlocked;
  };
  // The index is reduced to its low five bits: 35 tests bit 3 (0x8), hence 0x4 fails, and -1 tests
  // bit 31. The last mask has every bit except 0, so a set neighbour must not count.
  for (const Case& c : {Case{3, 0x8, true}, Case{35, 0x8, true}, Case{35, 0x4, false},
                        Case{31, 0x80000000u, true}, Case{-1, 0x80000000u, true},
                        Case{0, 0xFFFFFFFEu, false}}) {
    entry->bitIndex = c.index;
    SetBits(c.bits);
    EXPECT_EQ(script().Call<bool>(fn::UnlockEntry_IsUnlocked, entry), c.unlocked)
        << "index " << c.index << " bits " << std::hex << c.bits;
  }
}

TEST_F(UnlockEntryTest, MarkingANewBitSetsItAndTellsTheManager) {
  const auto entry = NewEntry();
  entry->bitIndex = 35;  // bit 3
  // Bit 0 is set beforehand to show that marking adds to the mask: 0x1 with bit 3 (0x8) gives 0x9.
  SetBits(0x1);
  script().Call(fn::UnlockEntry_Mark, entry);
  EXPECT_EQ(Bits(), 0x9u);
  EXPECT_TRUE(entry->newlyUnlocked);
  EXPECT_EQ(new_unlock_calls_, std::vector<uint32_t>{manager_.address});
  EXPECT_EQ(all_unlocked_calls_, 1);
  EXPECT_TRUE(awards_.empty());
  EXPECT_FALSE(entry->achieved) << "only the checks note the achievement";
}

// Bit 4 is already set, so there is no notice and newlyUnlocked stays false. The award test still
// runs, and its answer of true grants the award again.
TEST_F(UnlockEntryTest, MarkingABitAlreadySetStillRunsTheAwardTest) {
  const auto entry = NewEntry();
  entry->bitIndex = 4;
  SetBits(0x10);
  all_unlocked_ = true;
  script().Call(fn::UnlockEntry_Mark, entry);
  EXPECT_EQ(Bits(), 0x10u);
  EXPECT_FALSE(entry->newlyUnlocked);
  EXPECT_TRUE(new_unlock_calls_.empty());
  EXPECT_EQ(all_unlocked_calls_, 1);
  EXPECT_EQ(awards_, std::vector<int32_t>{kAllUnlockedAward});
}

// With the manager's own unlock test: the last missing bit of 0..19 grants award 9, bits at 20
// and above take no part.
TEST_F(UnlockEntryTest, TheLastOfTheTwentyBitsGrantsAwardNine) {
  ASSERT_TRUE(scripting::FindFunction("CentralManager::AllUnlocked"));
  // Removes the double so that the manager's own test reads the real mask. From here all_unlocked_
  // and its call count play no part.
  scripting::ResetSlotForTest(kModule, stub::CentralManager_AllUnlocked.slot);
  const auto entry = NewEntry();
  entry->bitIndex = 20;
  SetBits(0xFFE7FFFFu);  // everything but bits 19 and 20
  script().Call(fn::UnlockEntry_Mark, entry);
  EXPECT_EQ(Bits(), 0xFFF7FFFFu);
  EXPECT_EQ(awards_, std::vector<int32_t>{}) << "bit 19 is still missing";
  // Index 51 wraps to bit 19. The mask holds bits 0 to 18, so marking completes 0x000FFFFF, and
  // the award comes although bits 20 to 31 are all clear.
  entry->bitIndex = 19 + 32;
  SetBits(0x0007FFFFu);
  script().Call(fn::UnlockEntry_Mark, entry);
  EXPECT_EQ(Bits(), 0x000FFFFFu);
  EXPECT_EQ(awards_, std::vector<int32_t>{kAllUnlockedAward});
}

// With the manager's own notice: a new unlock in a one-player game changes no flag of the match,
// so the level starts that follow still see one player.
TEST_F(UnlockEntryTest, TheNewUnlockNoticeLeavesTheManagersFlagsAlone) {
  ASSERT_TRUE(scripting::FindFunction("CentralManager::OnNewUnlock"));
  scripting::ResetSlotForTest(kModule, stub::CentralManager_OnNewUnlock.slot);
  manager_->flags = 0x7004;  // scene 7, one player
  const auto entry = NewEntry();
  entry->bitIndex = 6;
  // With the double gone new_unlock_calls_ stays empty, so the call record has to show the notice.
  // It must start before the mark and stop after it.
  scripting::StartStubCallRecord();
  script().Call(fn::UnlockEntry_Mark, entry);
  std::vector<std::vector<uint32_t>> notices;  // the notices' arguments
  for (const scripting::StubCall& call : scripting::StopStubCallRecord()) {
    // Marking makes other stub calls too, such as the award test, and these are left out.
    if (call.symbol != "CentralManager::OnNewUnlock") continue;
    notices.emplace_back();
    for (const scripting::StubValue& v : call.arguments) notices.back().push_back(v.word());
  }
  EXPECT_EQ(notices, std::vector<std::vector<uint32_t>>{{manager_.address}})
      << "one notice, to the manager, with no argument of its own";
  EXPECT_EQ(manager_->flags.get(), 0x7004);
  EXPECT_FALSE(script().Call<bool>(fn::CentralManager_HasFlag1, manager_));
  EXPECT_TRUE(entry->newlyUnlocked);
  EXPECT_EQ(Bits(), 0x40u);
}

// The kind matches and a count of 1000 would pass a threshold of 0, so only the rule that 0
// switches the check off can give false. The counter is not even read.
TEST_F(UnlockEntryTest, CheckFirstWithoutThresholdAsksNothing) {
  const auto entry = NewEntry();
  entry->eventKind = 1;
  counter_value_ = 1000;
  EXPECT_FALSE(script().Call<bool>(fn::UnlockEntry_CheckFirst, entry, 1, 0));
  EXPECT_TRUE(counter_calls_.empty());
  EXPECT_EQ(Bits(), 0u);
}

TEST_F(UnlockEntryTest, CheckFirstOfAnotherKindAsksNothing) {
  const auto entry = NewEntry();
  entry->eventKind = 1;
  entry->eventThreshold = 3;
  counter_value_ = 1000;
  // Kind 3 differs from the entry's kind 1, so the check ends before it asks for the count, though
  // 1000 would exceed the threshold of 3.
  EXPECT_FALSE(script().Call<bool>(fn::UnlockEntry_CheckFirst, entry, 3, 0));
  EXPECT_TRUE(counter_calls_.empty());
}

TEST_F(UnlockEntryTest, CheckFirstComparesThePlayersCountUnsigned) {
  struct Case {
    uint32_t count;
    bool marks;
  };
  // The threshold of 5 is inclusive. 0xFFFFFFFF would be -1 in a signed comparison and fail, so it
  // must mark as a very large count.
  for (const Case& c : {Case{4, false}, Case{5, true}, Case{6, true}, Case{0xFFFFFFFFu, true}}) {
    const auto entry = NewEntry();
    entry->bitIndex = 2;
    entry->eventKind = 1;
    entry->eventThreshold = 5;
    // The mask and the call records outlast the entry, so they are cleared for each case.
    // Otherwise a bit or call from an earlier case would be counted again.
    SetBits(0);
    counter_calls_.clear();
    end_game_calls_.clear();
    counter_value_ = c.count;
    EXPECT_EQ(script().Call<bool>(fn::UnlockEntry_CheckFirst, entry, 1, 3), c.marks) << c.count;
    ASSERT_EQ(counter_calls_.size(), 1u);
    EXPECT_EQ(counter_calls_[0].self, manager_.address);
    EXPECT_EQ(counter_calls_[0].kind, 1);
    EXPECT_EQ(counter_calls_[0].player, 3);
    EXPECT_EQ(Bits(), c.marks ? 0x4u : 0u);
    EXPECT_EQ(static_cast<bool>(entry->achieved), c.marks);
    EXPECT_EQ(end_game_calls_.size(), c.marks ? 1u : 0u);
  }
}

TEST_F(UnlockEntryTest, CheckSecondMarksAtTheTotalThreshold) {
  const auto entry = NewEntry();
  // Both the threshold and the progress are 0 here, so a plain comparison would pass. The check
  // must return false without reading the progress.
  EXPECT_FALSE(script().Call<bool>(fn::UnlockEntry_CheckSecond, entry));
  EXPECT_EQ(progress_calls_, 0) << "threshold 0 switches the check off";

  entry->totalThreshold = 50;
  progress_value_ = 49;
  EXPECT_FALSE(script().Call<bool>(fn::UnlockEntry_CheckSecond, entry));
  EXPECT_TRUE(end_game_calls_.empty());
  progress_value_ = 50;
  EXPECT_TRUE(script().Call<bool>(fn::UnlockEntry_CheckSecond, entry));
  EXPECT_TRUE(entry->achieved);
  EXPECT_EQ(Bits(), 0x1u);
  EXPECT_EQ(end_game_calls_, std::vector<uint32_t>{manager_.address});
}

TEST_F(UnlockEntryTest, MarkAndNotifyNeedsTheValueAtTheThreshold) {
  struct Case {
    uint32_t threshold, value;
    bool marks;
  };
  // Threshold and value both come from the caller, and the entry's own thresholds stay 0. A
  // threshold of 0 never marks, not even for 0 against 0, and the last case again needs an
  // unsigned comparison.
  for (const Case& c : {Case{1200, 1199, false}, Case{1200, 1200, true}, Case{0, 5000, false},
                        Case{0, 0, false}, Case{1, 0xFFFFFFFFu, true}}) {
    const auto entry = NewEntry();
    end_game_calls_.clear();
    SetBits(0);
    EXPECT_EQ(script().Call<bool>(fn::UnlockEntry_MarkAndNotify, entry, c.threshold, c.value),
              c.marks)
        << c.threshold << " " << c.value;
    EXPECT_EQ(static_cast<bool>(entry->achieved), c.marks);
    EXPECT_EQ(end_game_calls_.size(), c.marks ? 1u : 0u);
  }
}

// Having been achieved does not stop a later check: 10 and then 11 against a threshold of 10 each
// call EndGame and run the award test. Only the new-unlock notice depends on the bit having been
// clear.
TEST_F(UnlockEntryTest, EveryQualifyingCheckMarksAndNotifiesAgain) {
  const auto entry = NewEntry();
  EXPECT_TRUE(script().Call<bool>(fn::UnlockEntry_MarkAndNotify, entry, 10u, 10u));
  EXPECT_TRUE(script().Call<bool>(fn::UnlockEntry_MarkAndNotify, entry, 10u, 11u));
  EXPECT_EQ(end_game_calls_.size(), 2u);
  EXPECT_EQ(all_unlocked_calls_, 2);
  EXPECT_EQ(new_unlock_calls_.size(), 1u) << "the bit was new only the first time";
}

}  // namespace
}  // namespace game_test
