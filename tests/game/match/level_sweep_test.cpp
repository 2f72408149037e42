// Every level of the central manager's scene tables played by four computer players in each mode
// that plays there without input, for a few seeds: modes 0 to 4 on the levels of the three tables,
// mode 5 on the arenas up to the end of the first round (the next round waits for the round
// panel's continue), mode 6 on the bonus level. Play starts by the count-in, the game leaves play
// within the bound, and no script exception is logged from the level's load until a while after
// the end of play (the results sequence or the next count-in).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "manager/central_manager.h"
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

}  // namespace
}  // namespace game_test
