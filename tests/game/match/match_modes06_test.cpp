// Whole matches in game modes 0 and 6, both played by four computer slots (slot 0 stays on its
// unpressed controller), through round one, the next round, round two and the restart, with
// what each mode makes of the manager's records.
// - Mode 0 on the stand-in match level (data/scenes/Level6) with the mode's entries
//   (LevelEntries/EntriesMode0): strategy D's items, the places (two-state triggers) the players
//   claim, and the level's item spawner, whose tracked copies report their end through their
//   owner links.
// - Mode 6 on its own level (data/scenes/BonusLevel, scene index 6): the completion counter's
//   rounds, won by visiting every place of the round's layout, and the game that ends once the
//   rounds have used up the counter's layouts. The manager has no named slots or entries for
//   scene 6 or mode 6, so the match is set up without them; between the rounds the round reset is
//   not raised, as it would clear the round stage that counts the rounds toward the end.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "triggers/completion_counter.h"
#include "match_level_fixture.h"
#include "manager/named_entry_list.h"
#include "character/player_character.h"
#include "strategies/player_character_strategy_d.h"
#include "player/managed/list.h"
#include "spawners/spawn_owner_link.h"
#include "spawners/tracked_copy_spawner.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

constexpr int32_t kClaimPoints = 100;  // a claimed place (mode 0) or a visited one (mode 6)

class MatchModes06Test : public MatchLevelTest {
 protected:
  // Every two-state trigger of the scene with its object's name, in the scene's order.
  std::vector<std::pair<std::string, gref<TwoStateTrigger>>> Places() {
    std::vector<std::pair<std::string, gref<TwoStateTrigger>>> out;
    const uint32_t cls = managed::FindClass("TwoStateTrigger");
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->asset || go->destroy_pending) return;
      if (engine::Component* c = eng().scene().GetComponent(go, cls)) {
        out.emplace_back(go->name, gref<TwoStateTrigger>(c->wrapper));
      }
    });
    return out;
  }
  int32_t CompletionBits() { return Manager()->settings.completionBits; }
  uint32_t ScoreSum(const Records& r, size_t from) {
    uint32_t sum = 0;
    for (size_t i = from; i < r.scores.size(); ++i) sum += r.scores[i];
    return sum;
  }
};

// --- Mode 0 ---

class ModeZeroMatch : public MatchModes06Test {
 protected:
  void EachPlayFrame() override {
    const auto spawner = ScriptOn<TrackedCopySpawner>("DropSpawner", "TrackedCopySpawner");
    ASSERT_TRUE(spawner);
    // The copies the spawner made name it as their owner; it counts exactly the ones alive.
    int32_t tracked = 0;
    const uint32_t link_class = managed::FindClass("SpawnOwnerLink");
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->asset || go->destroy_pending || go->name != "DropSpawn(Clone)") return;
      engine::Component* c = eng().scene().GetComponent(go, link_class);
      ASSERT_NE(c, nullptr) << "a drop copy without its owner link";
      if (gref<SpawnOwnerLink>(c->wrapper)->owner.get().address == spawner.address) ++tracked;
    });
    EXPECT_EQ(spawner->liveCount.get(), tracked);
    max_tracked_ = std::max(max_tracked_, tracked);
    for (const auto& [name, place] : Places()) {
      if (place->index.get() != 0) claimed_.insert(name);
    }
  }
  void AtPoint(size_t point) override {
    const auto places = Places();
    ASSERT_EQ(places.size(), 4u);
    // Round one left a place held, so that the next round's reset has something to clear.
    if (point == 1) {
      EXPECT_TRUE(std::any_of(places.begin(), places.end(),
                              [](const auto& p) { return p.second->index.get() != 0; }));
    }
    for (const auto& [name, place] : places) {
      SCOPED_TRACE(name);
      // The level start makes every place claimable in mode 0.
      EXPECT_TRUE(place->claimable);
      // The next round resets every place in mode 0: nobody holds one as round two starts.
      if (point == 2) {
        EXPECT_EQ(place->index.get(), 0);
        EXPECT_FALSE(place->on);
      }
    }
  }
  int32_t max_tracked_ = 0;
  std::set<std::string> claimed_;
};

TEST_F(ModeZeroMatch, FourComputerPlayersCarryClaimAndPlayTheSameMatchTwice) {
  const MatchTrace first = RunMatch(0, 0);
  if (HasFatalFailure()) return;
  ExpectMatchRecords(first);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_TRUE(board_spawned_);

  // The rules found the level's item spawner among the mode's entries.
  const auto spawner = ScriptOn<TrackedCopySpawner>("DropSpawner", "TrackedCopySpawner");
  ASSERT_TRUE(spawner);
  for (engine::GameObject* p : Players()) {
    const gref<PlayerCharacter> pc(
        eng().scene().GetComponent(p, managed::FindClass("PlayerCharacter"))->wrapper);
    const gref<PlayerCharacterStrategyD> rules(pc->strategy.get().address);
    EXPECT_EQ(managed::ClassOf(rules.address), match_->ClassSlot(kClassPlayerCharacterStrategyD));
    EXPECT_EQ(rules->dropTarget.get().address, spawner.address);
    // Its effect is the carry indicator on the character's child.
    EXPECT_NE(rules->effect.get().address, 0u);
  }
  // The spawner kept tracked copies on the level while play ran.
  EXPECT_GT(max_tracked_, 0);
  // Items were taken (a taken item is destroyed) and places claimed.
  EXPECT_LT(EntryItems(), 4u);
  EXPECT_FALSE(claimed_.empty());
  // Points in mode 0 come from claims and deliveries only: whole hundreds.
  for (const Records& r : first.points) {
    for (uint32_t s : r.scores) EXPECT_EQ(s % kClaimPoints, 0u) << s;
  }
  // Round one ends by play, with players finished (out of lives or home).
  EXPECT_GT(first.points[1].finished, 0);

  ExpectSameMatchAgain(first, 0, 0);
}

// --- Mode 6 ---

class ModeSixMatch : public MatchModes06Test {
 protected:
  void SetUp() override {
    MatchModes06Test::SetUp();
    seed_ = kBonusSeed;
  }
  gref<CompletionCounter> Counter() {
    return ScriptOn<CompletionCounter>("CompletionCounter", "CompletionCounter");
  }
  // The cells the counter handed the places of both rows, in row order.
  std::vector<int32_t> Cells() {
    std::vector<int32_t> cells;
    for (const auto& [name, place] : Places()) cells.push_back(place->index.get());
    return cells;
  }
  void AtPoint(size_t point) override {
    const gref<CompletionCounter> counter = Counter();
    ASSERT_TRUE(counter);
    const auto layouts = MatchLevel::BonusLayouts();
    if (point == 0 || point == 2) {
      // Round one plays layout 0, round two layout 1 (the next round applies it): every cell
      // as given, the cells to visit counted, none visited yet.
      const auto& layout = layouts[point / 2];
      std::vector<int32_t> expected(layout[0]);
      expected.insert(expected.end(), layout[1].begin(), layout[1].end());
      EXPECT_EQ(Cells(), expected) << "point " << point;
      EXPECT_EQ(counter->LayoutIndex.get(), static_cast<int32_t>(point / 2));
      EXPECT_EQ(counter->Total.get(), static_cast<int32_t>(std::count_if(
                                          expected.begin(), expected.end(),
                                          [](int32_t c) { return c != 0; })));
      EXPECT_EQ(counter->Collected.get(), 0);
    }
    if (point == 1 || point == 3) {
      // The round was won by its last visit: every cell to visit is visited.
      EXPECT_EQ(counter->Collected.get(), counter->Total.get());
      for (int32_t cell : Cells()) EXPECT_TRUE(cell == 0 || cell == 1) << cell;
    }
    bits_.push_back(CompletionBits());
  }
  std::vector<int32_t> bits_;
};

TEST_F(ModeSixMatch, FourComputerPlayersWinBothRoundsAndTheCountersLayoutsEndTheGame) {
  const MatchTrace t = RunMatch(6, 0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(t.points.size(), 5u);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  EXPECT_EQ(eng().scenes().scene_name(), "BonusLevel");
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetTimeLimit, Manager()),
            MatchLevel::kBonusTimeLimit);
  // No named entries for mode 6: the rules find no item spawner.
  EXPECT_EQ(managed::ListCount(Manager()->namedEntries.get()->Entries.get()), 0);

  const auto layouts = MatchLevel::BonusLayouts();
  const auto to_visit = [&](size_t round) {
    uint32_t n = 0;
    for (const auto& row : layouts[round]) {
      n += static_cast<uint32_t>(std::count_if(row.begin(), row.end(),
                                               [](int32_t c) { return c != 0; }));
    }
    return n;
  };

  // In play: nothing collected, no score, no goal bays on this level.
  EXPECT_EQ(t.points[0].game_state, 1);
  EXPECT_EQ(t.points[0].round_stage, 0);
  EXPECT_EQ(t.points[0].collectibles, 0u);
  // Round one won by the last visit: the round counted, not the game's end (no mode-6 bit);
  // each visit paid its visitor 100, the win paid player 0 (who never moved) ten points for
  // every second left.
  EXPECT_EQ(t.points[1].game_state, 0);
  EXPECT_EQ(t.points[1].round_stage, 1);
  EXPECT_EQ(t.points[1].level_counter, 1);
  EXPECT_EQ(ScoreSum(t.points[1], 1), kClaimPoints * to_visit(0));
  EXPECT_GT(t.points[1].scores[0], 0u);
  EXPECT_EQ(t.points[1].scores[0] % 10, 0u);
  ASSERT_EQ(bits_.size(), 5u);
  EXPECT_EQ(bits_[1] & (1 << 6), 0);
  // Round two from the next round's layout, won the same way: the second round used up the
  // counter's two layouts, so the win ended the game (mode 6 recorded as completed).
  EXPECT_EQ(t.points[2].game_state, 1);
  EXPECT_EQ(t.points[2].round_stage, 1);
  EXPECT_EQ(t.points[3].game_state, 0);
  EXPECT_EQ(t.points[3].round_stage, 2);
  EXPECT_EQ(t.points[3].level_counter, 2);
  EXPECT_EQ(ScoreSum(t.points[3], 1), kClaimPoints * (to_visit(0) + to_visit(1)));
  EXPECT_GT(t.points[3].scores[0], t.points[1].scores[0]);
  EXPECT_NE(bits_[3] & (1 << 6), 0);
  // The restart: no round, no level counted, the start lives; the scores stay.
  EXPECT_EQ(t.points[4].game_state, 0);
  EXPECT_EQ(t.points[4].round_stage, 0);
  EXPECT_EQ(t.points[4].level_counter, 0);
  EXPECT_EQ(t.points[4].finished, 0);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(t.points[4].lives[i], 3u) << i;
  EXPECT_EQ(t.points[4].scores, t.points[3].scores);
}

TEST_F(ModeSixMatch, OneSeedPlaysTheSameMatchTwice) {
  const MatchTrace first = RunMatch(6, 0);
  if (HasFatalFailure()) return;
  ExpectSameMatchAgain(first, 6, 0);
}

}  // namespace
}  // namespace game_test
