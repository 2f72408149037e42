// Whole matches on the stand-in match level (data/scenes/Level6), set up and carried through the
// central manager's own guest entries: the counts, mode and scene index as the menus set them,
// the scene loaded by the manager (LoadCurrentScene), the level's match set-up spawning the
// players and scheduling the level start and the start of play, then the engine's frame loop
// until play ends the round; the next round and the restart are raised as the count-in and the
// menus would raise them (NextRound, ResetRound, StartPlay, RestartGame). Only classes of later
// subsystems stand in (tests/game/match_level.h lists them); no script exception may be logged.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/engine/input.h"

namespace game_test {
namespace {

// Mode 1, all four slots set up as computer players: the set-up keeps slot 0 on its controller,
// which nobody presses; the other three plan and hop. The same seed gives the same match twice.
TEST_F(MatchLevelTest, ModeOneWithFourComputerPlayersPlaysTheSameMatchTwice) {
  const MatchTrace first = RunMatch(1, 0);
  if (HasFatalFailure()) return;
  ExpectMatchRecords(first);
  EXPECT_TRUE(board_spawned_);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  ExpectSameMatchAgain(first, 1, 0);
}

// Mode 1, one human on slot 0 driven by scripted presses of the forward hop, three computer
// players.
TEST_F(MatchLevelTest, ModeOneWithOneHumanAndThreeComputerPlayers) {
  const MatchTrace t = RunMatch(1, 1);
  if (HasFatalFailure()) return;
  ExpectMatchRecords(t);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  // The human's presses reached its source.
  EXPECT_NE(std::count(t.words.begin(), t.words.end(), 0x1), 0);
}

// A frame of the match as the harness captures it (the framebuffer the frame presents): the
// board under the camera is not flat, and each player's palette colour is on the screen.
TEST_F(MatchLevelTest, AFrameOfTheMatchShowsThePlayersInTheirColours) {
  ASSERT_TRUE(match_->SetUp(1, 0, kSeed));
  Step(kFrame);
  for (int i = 0; i < 80 && Manager()->gameState != 1; ++i) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1);
  eng().render().CaptureNextFrame();
  Step(kFrame);
  const engine::Framebuffer& fb = eng().render().framebuffer();
  ASSERT_GT(fb.width * fb.height, 0u);
  std::vector<std::array<uint8_t, 4>> colours;
  for (uint32_t y = 0; y < fb.height; ++y) {
    for (uint32_t x = 0; x < fb.width; ++x) {
      const auto px = fb.Pixel(x, y);
      if (std::find(colours.begin(), colours.end(), px) == colours.end()) colours.push_back(px);
    }
  }
  EXPECT_GT(colours.size(), 2u) << "a flat frame";
  const gref<ArrayOf<Colour>> palette = Manager()->playerColours;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    const Colour c = palette->at(slot);
    const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    const bool shown = std::any_of(colours.begin(), colours.end(), [&](const auto& px) {
      return std::abs(px[0] - byte(c.r)) <= 2 && std::abs(px[1] - byte(c.g)) <= 2 &&
             std::abs(px[2] - byte(c.b)) <= 2;
    });
    EXPECT_TRUE(shown) << "no pixel of player " << slot << "'s colour";
  }
}

}  // namespace
}  // namespace game_test
