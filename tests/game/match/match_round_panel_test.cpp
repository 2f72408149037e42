// Matches whose rounds go on after a completed round, played in the engine's frame loop to their
// results with the level's own in-game menu: a round completed while the match goes on (mode 5 on
// the stand-in arena: a goal while several players are left; mode 6 on the bonus level: the
// computer players visit every place of the counter's layout) shows the panel between rounds a
// moment later, and its continue, pressed on the first pad as a person would, puts play on again
// and opens the resume count-down; the match goes on until its game ends and the results show.
// Nothing else is raised from outside: no next round, no restart.
#include <cstdint>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/engine/text.h"

namespace game_test {
namespace {

constexpr uint16_t kPadConfirm = 0x1000;  // the pad's A button: the menu's confirm
constexpr int kMatchBound = 6000;         // frames a whole match may take (300 s of play)
constexpr int kContinueBound = 10;        // frames from the continue until play is on again

struct PanelCase {
  const char* name;
  int32_t mode;
  int32_t seed;
};

class MatchRoundPanelTest : public MatchLevelTest,
                            public ::testing::WithParamInterface<PanelCase> {
 protected:
  bool Shown(engine::GameObject* go) {
    for (engine::Transform* t = go->transform; t; t = t->parent) {
      if (!t->game_object->active_self) return false;
    }
    return true;
  }
  void PadFrame(uint16_t buttons) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = buttons;
    eng().input().SetPad(0, pad);
    Step(kFrame);
  }
};

TEST_P(MatchRoundPanelTest, TheRoundPanelsContinueLeadsOnToTheResults) {
  const PanelCase& c = GetParam();
  ASSERT_TRUE(match_->SetUp(c.mode, 0, c.seed)) << eng().scenes().last_error().Text();
  engine::GameObject* panel = Find("RoundPanel");
  engine::GameObject* countdown = Find("ResumeCountdown");
  engine::GameObject* results = Find("ResultsPanel");
  ASSERT_TRUE(panel && countdown && results);
  int frames = 0;
  for (; frames < 200 && Manager()->gameState != 1; ++frames) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
  EXPECT_FALSE(Shown(panel)) << "the panel shows before a round is complete";

  int shows = 0;
  std::vector<int32_t> counters;  // the manager's round count at each show
  for (frames = 0; frames < kMatchBound && !Shown(results); ++frames) {
    PadFrame(0);
    if (!Shown(panel)) continue;
    // The round is complete: out of play, counted, and the match not over.
    ++shows;
    counters.push_back(Manager()->levelCounter.get());
    EXPECT_NE(Manager()->gameState.get(), 1);
    PadFrame(kPadConfirm);
    PadFrame(0);
    EXPECT_FALSE(Shown(panel)) << "the continue left the panel open";
    int wait = 0;
    while (wait < kContinueBound && Manager()->gameState != 1 && !Shown(results)) {
      PadFrame(0);
      ++wait;
    }
    EXPECT_TRUE(Manager()->gameState == 1 || Shown(results)) << "play did not go on";
    // The resume count-down waits with its prompt.
    EXPECT_TRUE(Shown(countdown));
  }
  ASSERT_TRUE(Shown(results)) << "no results after " << frames << " frames";
  EXPECT_GE(shows, 1) << "no round was completed while the match went on";
  for (size_t i = 1; i < counters.size(); ++i) {
    EXPECT_GT(counters[i], counters[i - 1]) << "each show follows a new completed round";
  }
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchRoundPanelTest,
                         ::testing::Values(PanelCase{"ArenaMode5", 5, 1},
                                           PanelCase{"BonusLevelMode6", 6, kBonusSeed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
