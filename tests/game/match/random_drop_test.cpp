// The random drop spawner in whole matches on the stand-in match level (data/scenes/Level6, whose
// level carries the spawner; the slots LevelSlots/Rows6) and on the mode-5 arena, four players
// of whom three are computer players. The spawner drops only while the manager's gate count is
// not below the player count: the menus' match settings open it in modes 1, 2 and 4 to 6; in
// modes 0 and 3 only a return to the menu does (its reset to the defaults), so there the first
// match after boot drops nothing. Its drop is a copy of the slot set's regular template, which
// the board keeps switched off; the spawner switches its copy on, so the drop is seen and a
// character takes its item, whose emptied holder goes with it, and the spawner drops again. A
// taken drop is not the board's copy and leaves the board's counts alone.
#include <cstdint>
#include <string>
#include <vector>

#include "match_level_fixture.h"
#include "board/board_behaviour.h"
#include "spawners/random_drop_spawner.h"

namespace game_test {
namespace {

constexpr int32_t kRounds = 2;
// Pad 0's words for a hop forward, back, left and right, and the frames between two presses.
constexpr uint16_t kHopForward = 0x4000, kHopBack = 0x8000, kHopLeft = 0x1000,
                   kHopRight = 0x2000;
constexpr int kHopEvery = 8;
// A seed whose drop lands where slot 0's hops reach it within the round.
constexpr int32_t kRandomDropSeed = 2;
// A seed whose mode-5 match has slot 0 take the drop while a board copy holds the special limit.
constexpr int32_t kModeFiveDropSeed = 6;

class RandomDropTest : public MatchLevelTest {
 protected:
  gref<RandomDropSpawner> Spawner() {
    return ScriptOn<RandomDropSpawner>("Spawners", "RandomDropSpawner");
  }
  // Slot 0's press for the next frame, in play only: a hop toward the drop's item (along first,
  // then across), none while there is no item.
  void Steer(engine::GameObject* item) {
    engine::PadState pad;
    pad.connected = true;
    engine::GameObject* player = Players()[0];
    if (Manager()->gameState == 1 && player && item && ++steer_frame_ % kHopEvery == 0) {
      const engine::Vec3 at = eng().scene().WorldPosition(player->transform);
      const engine::Vec3 p = eng().scene().WorldPosition(item->transform);
      pad.buttons = p.z > at.z + 0.5f   ? kHopForward
                    : p.z < at.z - 0.5f ? kHopBack
                    : p.x < at.x - 0.5f ? kHopLeft
                                        : kHopRight;
    }
    eng().input().SetPad(0, pad);
  }
  // After every frame of play (the fixture has counted the drops): the current drop's item must
  // be active in the hierarchy, and a taken drop's emptied holder is gone with its item.
  void EachPlayFrame() override {
    const gref<RandomDropSpawner> spawner = Spawner();
    ASSERT_TRUE(spawner);
    const uint32_t drop = spawner->currentDrop.raw;
    engine::GameObject* item = DropItem(drop);
    if (item) {
      EXPECT_TRUE(eng().scene().ActiveInHierarchy(item)) << "the drop is switched off";
    } else if (drop != 0) {
      const engine::GameObject* holder = eng().scene().FindAs<engine::GameObject>(drop);
      EXPECT_TRUE(!holder || holder->destroy_pending) << "an emptied drop stays";
    }
    Steer(item);
    // The frame a drop was taken: the board's counts did not fall for it (a drop is the drop
    // spawner's copy, not the board's).
    const gref<BoardBehaviourStatics> board = BoardCounts();
    if (random_drops_.taken > taken_seen_) {
      taken_seen_ = random_drops_.taken;
      if (board->SpecialCount < special_before_) ++board_counts_fell_;
    }
    special_before_ = board->SpecialCount;
  }
  gref<BoardBehaviourStatics> BoardCounts() {
    return gref<BoardBehaviourStatics>(
        managed::StaticFields(match_->ClassSlot(kClassBoardBehaviour)));
  }
  uint32_t Gate() { return script().Call<uint32_t>(fn::CentralManager_GetSettingA, Manager()); }

  int steer_frame_ = 0, taken_seen_ = 0, board_counts_fell_ = 0;
  int32_t special_before_ = 0;
};

// The first match after boot: the gate stays shut and nothing is dropped.
TEST_F(RandomDropTest, TheFirstMatchAfterBootDropsNothing) {
  EXPECT_EQ(Gate(), 0u);
  RunMatch(0, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_EQ(random_drops_.dropped, 0);
  EXPECT_EQ(Gate(), 0u);
}

// A match after a return to the menu: the drop comes, is switched on and a character takes its
// item, whose emptied holder goes with it (each frame's check).
TEST_F(RandomDropTest, AfterTheReturnToTheMenuTheDropIsSwitchedOnAndTaken) {
  // Help: a match ends in the results menu (a later subsystem), which goes back to the menus;
  // that return resets the manager to its defaults, which set the gate count to 5. The gate is
  // set here as that reset sets it, in place of a first match, its results and the return (the
  // reset's other values the match's own set-up gives again).
  Entry(fn::CentralManager_SetSettingA, static_cast<uint32_t>(kResetSetUpValue));
  seed_ = kRandomDropSeed;
  EXPECT_EQ(Gate(), 5u);
  RunMatch(0, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_GE(random_drops_.dropped, 1);
  EXPECT_GE(random_drops_.taken, 1);
}

// A mode-1 match, whose menus' match settings open the gate: a taken drop goes with its holder,
// so the spawner counts down again and the next drop follows within the level.
TEST_F(RandomDropTest, InAModeOneMatchTheNextDropFollowsATakenOne) {
  seed_ = kRandomDropSeed;
  RunMatch(1, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Gate(), MatchLevel::kMenuGateCount);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_GE(random_drops_.taken, 1);
  EXPECT_GE(random_drops_.dropped, random_drops_.taken + 1) << "no drop after a taken one";
}

// A mode-5 match on the arena, whose board counts every copy against its special limit: slot 0
// takes the drop, and the board's counts do not fall for it.
TEST_F(RandomDropTest, InAModeFiveMatchATakenDropLeavesTheBoardsCountsAlone) {
  seed_ = kModeFiveDropSeed;
  RunMatch(5, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_GE(random_drops_.taken, 1);
  EXPECT_EQ(board_counts_fell_, 0);
}

}  // namespace
}  // namespace game_test
