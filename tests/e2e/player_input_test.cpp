// Runs the built program headless on a game data root whose first scene is a small stand-in board
// with one human player (tests/e2e/data/hop_board), drives it through the test command file and
// reads the player's position back through the scene probe: a hop button moves the character
// along its forward step. With ZANDREL_VISIBILITY_TRACE set the same run writes the visibility,
// enabled-flag and renderer trace lines within their caps; without it, none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr const char* kButtonX = "4000";  // the pad's X: bit 0x1 of the word, direction 0

struct Position {
  float x = 0, y = 0, z = 0;
};

class PlayerInputRun : public testing_support::BuiltProgramRun {
 protected:
  void SetUp() override {
    MakeRunFolder("zandrel-hop-board", "0");
    MakeDataRoot(fs::path(ZANDREL_SOURCE_DIR) / "tests/e2e/data/hop_board/Title.scene.toml", true);
  }
  std::unique_ptr<ChildProcess> Start(bool trace) {
    return StartOnDataRoot({}, {"ZANDREL_MENU_TRACE", "ZANDREL_TEST_ZAND_COLOR"}, trace, kTimeout);
  }
  // The player's position in the n-th scene probe (n from 1), which this asks for. The probe runs
  // once per appearance of its word, so each request is followed by another word; a program that
  // polls the file less often than this writes (a slow build) can miss that word and so the next
  // request: the request is then made again until the probe shows.
  Position Probe(ChildProcess& child, size_t n) {
    const std::string line = " name=Player pos=";
    // Always a new probe, also after a repeated request made more than were asked for.
    n = std::max(n, Occurrences(child.output(), line) + 1);
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (Occurrences(child.output(), line) < n && std::chrono::steady_clock::now() < end &&
           child.running()) {
      Command("scene_probe");
      const auto retry = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (Occurrences(child.output(), line) < n && std::chrono::steady_clock::now() < retry &&
             child.running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      Command("0");
      if (Occurrences(child.output(), line) < n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string out = child.output();
    // The last probe: a repeated request can have made more than n.
    const size_t at = out.rfind(line);
    if (Occurrences(out, line) < n || at == std::string::npos) {
      ADD_FAILURE() << "no probe " << n << "\n" << out;
      return {};
    }
    Position p;
    EXPECT_EQ(std::sscanf(out.c_str() + at + line.size(), "%f,%f,%f", &p.x, &p.y, &p.z), 3);
    return p;
  }
  // Presses the pad's X for a moment: the hop starts in the first frame that sees it.
  void Hop(ChildProcess& child) {
    Command(kButtonX);
    ASSERT_TRUE(child.WaitForOutput(std::string("TEST_INPUT buttons=") + kButtonX, kTimeout));
    Command("0");
    ASSERT_TRUE(child.WaitForOutput("TEST_INPUT buttons=0000", kTimeout));
  }
  void Stop(ChildProcess& child) {
    Command("stop_test");
    EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  }
  // A probe at least `probes` later than the last one whose position has moved past z0.
  Position MovedBeyond(ChildProcess& child, size_t* probes, float z0) {
    Position p;
    for (int i = 0; i < 50; ++i) {
      p = Probe(child, ++*probes);
      if (p.z > z0) break;
    }
    return p;
  }

};

TEST_F(PlayerInputRun, AHopButtonMovesTheCharacterAlongItsForwardStep) {
  auto child = Start(false);
  size_t probes = 0;
  const Position before = Probe(*child, ++probes);
  EXPECT_EQ(before.z, 0.0f);
  Hop(*child);
  // The stand-in's hop is slow (20 seconds), so that every probe sees it under way: the
  // character moves along +z only, and on.
  const Position first = MovedBeyond(*child, &probes, 0.0f);
  const Position later = MovedBeyond(*child, &probes, first.z);
  EXPECT_GT(first.z, 0.0f);
  EXPECT_GT(later.z, first.z);
  EXPECT_LT(later.z, 1.0f) << "the hop is one forward step long";
  EXPECT_EQ(later.x, 0.0f);
  EXPECT_EQ(later.y, 0.0f);
  Stop(*child);
  for (const char* tag :
       {"ZAND_VIS", "ZAND_STATE", "ZAND_MODEL", "ZAND_ENABLED", "ZAND_RENDERER"}) {
    EXPECT_EQ(Occurrences(child->output(), tag), 0u) << tag;
  }
}

TEST_F(PlayerInputRun, TheTracedRunWritesItsLinesWithinTheirCaps) {
  auto child = Start(true);
  size_t probes = 0;
  Probe(*child, ++probes);
  Hop(*child);
  const Position first = MovedBeyond(*child, &probes, 0.0f);
  // Every cap reached (the call lines' is reached last), then further frames of the hop.
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  while (Occurrences(child->output(), "ZAND_VIS MeshSwapSet ") < 24 &&
         std::chrono::steady_clock::now() < end && child->running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const Position later = MovedBeyond(*child, &probes, first.z);
  MovedBeyond(*child, &probes, later.z);
  Stop(*child);
  const std::string out = child->output();

  // Once per wrapped call that asks for them: the character starts once.
  EXPECT_EQ(Occurrences(out, "ZAND_VIS Start "), 1u);
  EXPECT_EQ(Occurrences(out, "ZAND_STATE Start "), 1u);
  EXPECT_EQ(Occurrences(out, "ZAND_MODEL Start "), 1u);
  // MeshSwapSet runs every frame of the hop: its lines stop at their caps (one swapper, whose
  // part 0 is switched off and on again while the progress stays below one half).
  EXPECT_EQ(Occurrences(out, "ZAND_VIS MeshSwapSet "), 24u);
  EXPECT_EQ(Occurrences(out, "ZAND_ENABLED object="), 12u);
  EXPECT_EQ(Occurrences(out, " value=1\n"), 12u) << "the swapper is enabled";
  // Lines per renderer (the object after each tag), from both of MeshSwapSet's call sites.
  std::map<std::string, size_t> per_renderer;
  const std::string tag = "ZAND_RENDERER lr=";
  for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) {
    const std::string lr = out.substr(at + tag.size(), 8);
    EXPECT_TRUE(lr == "8807C868" || lr == "8807C8A8") << lr;
    const size_t object = out.find(" object=", at);
    ASSERT_NE(object, std::string::npos);
    ++per_renderer[out.substr(object + 8, 8)];
  }
  ASSERT_FALSE(per_renderer.empty()) << out;
  for (const auto& [renderer, lines] : per_renderer) EXPECT_LE(lines, 16u) << renderer;
  EXPECT_EQ(per_renderer.begin()->second, 16u);
}

}  // namespace
