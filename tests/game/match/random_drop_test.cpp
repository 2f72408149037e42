// The random drop spawner in whole matches on the stand-in match level (data/scenes/Level6, whose
// level carries the spawner; the slots LevelSlots/Rows6), four players of whom three are computer
// players. The spawner drops only while the manager's gate count is not below the player count;
// nothing sets the gate before the first return to the menu, whose reset to the defaults opens it
// for up to five players: the first match after boot drops nothing, a match after a return to the
// menu does (its test sets the gate as that reset does). Its drop is a copy of the slot set's
// regular template, which the board keeps switched off; the spawner switches its copy on, so the
// drop is seen and a character takes its item.
#include <cstdint>
#include <string>
#include <vector>

#include "match_level_fixture.h"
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

class RandomDropTest : public MatchLevelTest {
 protected:
  gref<RandomDropSpawner> Spawner() {
    return ScriptOn<RandomDropSpawner>("Spawners", "RandomDropSpawner");
  }
  // The live item of a drop (the holder's child the rules take), or null.
  engine::GameObject* ItemOf(engine::GameObject* drop) {
    if (!drop) return nullptr;
    for (engine::Transform* child : drop->transform->children) {
      if (!child->game_object->destroy_pending) return child->game_object;
    }
    return nullptr;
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
  // After every frame of play: a new drop is counted, its item must be active in the hierarchy,
  // and an item that was there and is gone was taken.
  void EachPlayFrame() override {
    const gref<RandomDropSpawner> spawner = Spawner();
    ASSERT_TRUE(spawner);
    const uint32_t drop = spawner->currentDrop.raw;
    if (drop != 0 && drop != last_drop_) {
      ++drops_;
      last_drop_ = drop;
      last_item_ = 0;
    }
    engine::GameObject* item = ItemOf(eng().scene().FindAs<engine::GameObject>(drop));
    if (item) {
      EXPECT_TRUE(eng().scene().ActiveInHierarchy(item)) << "the drop is switched off";
      last_item_ = item->wrapper;
    } else if (last_item_ != 0) {
      ++taken_;
      last_item_ = 0;
    }
    Steer(item);
  }
  uint32_t Gate() { return script().Call<uint32_t>(fn::CentralManager_GetSettingA, Manager()); }

  uint32_t last_drop_ = 0, last_item_ = 0;
  int drops_ = 0, taken_ = 0, steer_frame_ = 0;
};

// The first match after boot: the gate stays shut and nothing is dropped.
TEST_F(RandomDropTest, TheFirstMatchAfterBootDropsNothing) {
  EXPECT_EQ(Gate(), 0u);
  RunMatch(0, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_EQ(drops_, 0);
  EXPECT_EQ(Gate(), 0u);
}

// A match after a return to the menu: the drop comes, is switched on and a character takes its
// item.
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
  EXPECT_GE(drops_, 1);
  EXPECT_GE(taken_, 1);
}

}  // namespace
}  // namespace game_test
