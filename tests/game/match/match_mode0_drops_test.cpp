// The mode-0 item spawner in a whole match on the stand-in match level (data/scenes/Level6 with
// LevelEntries/EntriesMode0, the slots LevelSlots/Rows6), three computer players and slot 0 on its
// controller, whose player hops toward the nearest item of the spawner's copies. A copy is a
// holder whose child is the item the rules take; the board keeps the same template switched off,
// and the spawner switches its copies on. A taken item tells the spawner through the copy's owner
// link, so its live count falls, and over the match it spawns more copies than it may keep alive.
#include <cmath>
#include <cstdint>
#include <vector>

#include "match_level_fixture.h"
#include "player/managed/list.h"
#include "spawners/spawn_owner_link.h"
#include "spawners/tracked_copy_spawner.h"

namespace game_test {
namespace {

// Pad 0's words for a hop forward, back, left and right.
constexpr uint16_t kHopForward = 0x4000, kHopBack = 0x8000, kHopLeft = 0x1000,
                   kHopRight = 0x2000;
constexpr int kHopEvery = 8;  // frames between two presses
constexpr int32_t kRounds = 4;

class ModeZeroDropsTest : public MatchLevelTest {
 protected:
  gref<TrackedCopySpawner> Spawner() {
    return ScriptOn<TrackedCopySpawner>("DropSpawner", "TrackedCopySpawner");
  }
  // The live items of the copies that name the spawner.
  std::vector<engine::GameObject*> TrackedItems(gref<TrackedCopySpawner> spawner) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* copy : Named("DropSpawn(Clone)")) {
      const gref<SpawnOwnerLink> link = ScriptOf<SpawnOwnerLink>(copy, "SpawnOwnerLink");
      if (!link || link->owner.get().address != spawner.address) continue;
      for (engine::Transform* child : copy->transform->children) {
        if (!child->game_object->destroy_pending) out.push_back(child->game_object);
      }
    }
    return out;
  }
  // Slot 0's press for the next frame, in play only: a hop toward the nearest tracked item
  // (across first, then along), forward when there is none.
  void Steer(const std::vector<engine::GameObject*>& items) {
    engine::PadState pad;
    pad.connected = true;
    engine::GameObject* player = Players()[0];
    if (Manager()->gameState == 1 && player && ++steer_frame_ % kHopEvery == 0) {
      const engine::Vec3 at = eng().scene().WorldPosition(player->transform);
      const engine::GameObject* nearest = nullptr;
      float best = 0.0f;
      for (const engine::GameObject* item : items) {
        const engine::Vec3 p = eng().scene().WorldPosition(item->transform);
        const float d = std::fabs(p.x - at.x) + std::fabs(p.z - at.z);
        if (!nearest || d < best) nearest = item, best = d;
      }
      pad.buttons = kHopForward;
      if (nearest) {
        const engine::Vec3 p = eng().scene().WorldPosition(nearest->transform);
        if (p.x < at.x - 0.5f) {
          pad.buttons = kHopLeft;
        } else if (p.x > at.x + 0.5f) {
          pad.buttons = kHopRight;
        } else if (p.z < at.z - 0.5f) {
          pad.buttons = kHopBack;
        }
      }
    }
    eng().input().SetPad(0, pad);
  }
  void EachPlayFrame() override {
    const gref<TrackedCopySpawner> spawner = Spawner();
    ASSERT_TRUE(spawner);
    const std::vector<engine::GameObject*> items = TrackedItems(spawner);
    // The spawner counts exactly its copies whose item is still there.
    EXPECT_EQ(spawner->liveCount.get(), static_cast<int32_t>(items.size()));
    if (Manager()->gameState == 1 && spawner->liveCount.get() < last_live_) ++falls_;
    last_live_ = spawner->liveCount.get();
    // Copies made: the collection grows by one per copy and is cleared at a round's end.
    const int32_t listed = managed::ListCount(spawner->copies.get());
    made_ += std::max(0, listed - last_listed_);
    last_listed_ = listed;
    for (engine::GameObject* item : items) EXPECT_TRUE(eng().scene().ActiveInHierarchy(item));
    Steer(items);
  }
  int steer_frame_ = 0;
  int32_t last_live_ = 0, falls_ = 0, made_ = 0, last_listed_ = 0;
};

TEST_F(ModeZeroDropsTest, TakenCopiesReportTheirEndAndTheSpawnerGoesOnBeyondItsCap) {
  const MatchTrace t = RunMatch(0, 0, kRounds);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  const gref<TrackedCopySpawner> spawner = Spawner();
  ASSERT_TRUE(spawner);
  // A character took a tracked copy's item in play: the live count fell then.
  EXPECT_GT(falls_, 0);
  // The spawner never keeps more than its cap alive, and made more copies than that.
  EXPECT_LE(last_live_, spawner->maxCopies.get());
  EXPECT_GT(made_, spawner->maxCopies.get());
}

}  // namespace
}  // namespace game_test
