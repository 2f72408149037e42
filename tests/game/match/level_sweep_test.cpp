// Every level of the central manager's scene tables played by four computer players in each mode
// that plays there without input, for a few seeds: modes 0 to 4 on the levels of the three tables,
// mode 5 on the arenas up to the end of the first round (the next round waits for the round
// panel's continue), mode 6 on the bonus level. Play starts by the count-in, the game leaves play
// within the bound, and no script exception is logged from the level's load until a while after
// the end of play (the results sequence or the next count-in). And the players' look by level.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "manager/level_assets.h"
#include "match_level_fixture.h"

namespace game_test {
namespace {

constexpr int32_t kSeeds[] = {kSeed, 7};
constexpr int kCountInBound = 200;  // frames from the load until play starts
constexpr int kAfterPlay = 100;     // frames played on after the game leaves play

struct SweepLevel {
  std::string scene;
  int32_t index, table;
  std::vector<int32_t> modes;
};
void PrintTo(const SweepLevel& level, std::ostream* os) { *os << level.scene; }

class LevelSweepTest : public MatchLevelTest, public testing::WithParamInterface<SweepLevel> {
 protected:
  void Play(const SweepLevel& level, int32_t mode, int32_t seed) {
    ASSERT_TRUE(match_->SetUpOn(mode, 0, seed, level.index, level.table, level.scene))
        << eng().scenes().last_error().Text();
    for (int i = 0; i < kCountInBound && Manager()->gameState != 1; ++i) Step(kFrame);
    ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
    for (int i = 0; i < kPlayBound && Manager()->gameState == 1; ++i) Step(kFrame);
    EXPECT_NE(Manager()->gameState.get(), 1) << "the game did not leave play";
    for (int i = 0; i < kAfterPlay; ++i) Step(kFrame);
    EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  }
};

TEST_P(LevelSweepTest, EveryModeThereIsPlayedWithoutAScriptException) {
  const SweepLevel level = GetParam();
  bool first = true;
  for (const int32_t mode : level.modes) {
    for (const int32_t seed : kSeeds) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
      // Each match in a freshly booted runtime.
      if (!first) {
        TearDown();
        SetUp();
      }
      first = false;
      Play(level, mode, seed);
    }
  }
}

std::vector<SweepLevel> SweepLevels() {
  std::vector<SweepLevel> levels;
  const char* const suffixes[] = {"", "B", "C"};
  for (int32_t table = 0; table < 3; ++table) {
    for (int32_t index = 0; index < 6; ++index) {
      levels.push_back({"Level" + std::to_string(index + 1) + suffixes[table], index, table,
                        {0, 1, 2, 3, 4}});
    }
  }
  for (int32_t index = 2; index < 6; ++index) {
    levels.push_back({"Arena" + std::to_string(index - 1), index, 0, {5}});
  }
  levels.push_back({"BonusLevel", MatchLevel::kBonusScene, 0, {6}});
  return levels;
}

INSTANTIATE_TEST_SUITE_P(SceneTables, LevelSweepTest, testing::ValuesIn(SweepLevels()),
                         [](const testing::TestParamInfo<SweepLevel>& info) {
                           return info.param.scene;
                         });

// The players' look on the game data's levels in the set-up's three dressings, four computer
// players in mode 0: scene indexes 2 and 4 ("Level3", "Level5") dress by the slot's material of
// the level assets, on the player's own renderer and its body; index 1 dresses by the slot's model
// and index 5 by the palette, where no player wears one of those materials. The hidden part is
// switched off on every level. The look is read at the frame of the spawning (the characters'
// start later takes the body out of the frame); the next frame draws each player's own renderer
// with its look.
struct DressLevel {
  std::string scene;
  int32_t index;
  bool by_material;
};
void PrintTo(const DressLevel& level, std::ostream* os) { *os << level.scene; }

class LevelDressTest : public MatchLevelTest, public testing::WithParamInterface<DressLevel> {
 protected:
  engine::Renderer* RendererOf(engine::GameObject* go) {
    return dynamic_cast<engine::Renderer*>(eng().scene().GetComponent(go, Slot(kClassRenderer)));
  }
  static engine::GameObject* PartOf(engine::GameObject* player, const std::string& name) {
    for (engine::Transform* t : player->transform->children) {
      if (t->game_object->name == name) return t->game_object;
    }
    return nullptr;
  }
  // The material the frame drew the renderer with; none when it was not drawn.
  std::optional<uint32_t> DrawnMaterial(const engine::Renderer* renderer) {
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      if (d.source != engine::DrawSource::kRenderer || d.renderer != renderer->wrapper) continue;
      return d.material.material;
    }
    return std::nullopt;
  }
};

TEST_P(LevelDressTest, EachSlotWearsItsMaterialFromTheLevelAssets) {
  const DressLevel level = GetParam();
  ASSERT_TRUE(match_->SetUpOn(0, 0, kSeed, level.index, 0, level.scene))
      << eng().scenes().last_error().Text();
  for (int i = 0; i < kCountInBound && Players()[0] == nullptr; ++i) Step(kFrame);
  const std::vector<engine::GameObject*> players = Players();
  const gref<LevelAssets> assets(Manager()->loadedComponent.get().address);
  ASSERT_TRUE(assets);
  const gref<ArrayOf<gref<Object>>> looks = assets->entriesC;
  ASSERT_TRUE(looks);
  ASSERT_EQ(looks->length(), players.size());
  std::vector<engine::Renderer*> own(players.size(), nullptr);
  for (uint32_t s = 0; s < players.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    ASSERT_NE(players[s], nullptr);
    const auto* look = eng().scene().FindAs<engine::Material>(looks->at(s).address);
    ASSERT_NE(look, nullptr);
    own[s] = RendererOf(players[s]);
    ASSERT_NE(own[s], nullptr);
    EXPECT_EQ(own[s]->materials.front() == look, level.by_material);
    engine::GameObject* body = PartOf(players[s], "Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(RendererOf(body)->materials.front() == look, level.by_material);
    engine::GameObject* hidden = PartOf(players[s], "HiddenPart");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(RendererOf(hidden)->enabled);
  }
  Step(kFrame);
  for (uint32_t s = 0; s < players.size(); ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    const std::optional<uint32_t> drawn = DrawnMaterial(own[s]);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(*drawn == looks->at(s).address, level.by_material);
  }
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(GameData, LevelDressTest,
                         testing::Values(DressLevel{"Level2", 1, false},
                                         DressLevel{"Level3", 2, true},
                                         DressLevel{"Level5", 4, true},
                                         DressLevel{"Level6", 5, false}),
                         [](const testing::TestParamInfo<DressLevel>& info) {
                           return info.param.scene;
                         });

}  // namespace
}  // namespace game_test
