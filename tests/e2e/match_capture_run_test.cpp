// Runs the built program headless on a game data root whose first scene is the stand-in match
// level (data/scenes/Level6), with the central manager as it is after construction: it waits
// until the match set-up has spawned its players and play has moved them off their spawn row,
// asks the test harness for a captured frame and reads the bitmap: the frame is not flat, every
// spawned player's palette colour is in it, and so are the board and its items (colours that are
// neither the background nor a player's).
//
// Disabled until the in-game display's fader is built: the level's start (LevelStartSetup) first
// shows the central manager's effect object, whose component is that fader (ScreenFader); without
// it the start ends there with a null reference, so the level's assets are never made, and the
// match set-up, which dresses each player with the level's model of its slot, ends with a null
// reference at the first slot: no player is spawned and play never starts. Run it with
// --gtest_also_run_disabled_tests once the fader is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

constexpr auto kTimeout = std::chrono::seconds(60);
constexpr const char* kPlayerName = " name=Player(Clone) pos=";
constexpr float kSpawnRowZ = -6.0f;  // every spawn point of the level stands in this row
constexpr size_t kPlayers = 4;       // the manager's player count after construction
constexpr size_t kBitmapHeader = 54;

using Rgb = std::array<int, 3>;

// The level's palette (data/scenes/Level6.scene.toml, its MatchSetup) as bytes, slot by slot.
Rgb Byte(float r, float g, float b) {
  const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {byte(r), byte(g), byte(b)};
}
const std::array<Rgb, kPlayers> kPalette = {Byte(0.9f, 0.15f, 0.15f), Byte(0.15f, 0.8f, 0.2f),
                                            Byte(0.2f, 0.35f, 0.95f), Byte(0.95f, 0.85f, 0.1f)};
const Rgb kBackground = Byte(0.1f, 0.1f, 0.15f);  // the main camera's background colour

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
}

uint32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// The places of the spawned players in the last scene probe of the output.
std::vector<std::array<float, 3>> PlayerPlaces(const std::string& out) {
  std::vector<std::array<float, 3>> places;
  const size_t probe = out.rfind("DISPLAY_SCENE count=");
  if (probe == std::string::npos) return places;
  for (size_t at = out.find(kPlayerName, probe); at != std::string::npos;
       at = out.find(kPlayerName, at + 1)) {
    std::array<float, 3> p{};
    const std::string line = out.substr(at + std::string(kPlayerName).size());
    if (std::sscanf(line.c_str(), "%f,%f,%f", &p[0], &p[1], &p[2]) == 3) places.push_back(p);
  }
  return places;
}

class MatchCaptureRun : public testing_support::BuiltProgramRun {
 protected:
  void SetUp() override {
    MakeRunFolder("zandrel-match-capture", "0");
    MakeDataRoot(fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Scenes" / "Level6.scene.toml", true);
  }

  std::unique_ptr<ChildProcess> Start() {
    return StartOnDataRoot({}, {"ZANDREL_MENU_TRACE", "ZANDREL_TEST_ZAND_COLOR"}, false, kTimeout);
  }

  // Asks for scene probes until every spawned player is listed and one of them has left the
  // spawn row: the players were spawned and play has run. A probe word takes effect only after
  // another word, so the probe alternates with the unpressed word.
  bool WaitForPlay(ChildProcess& child) {
    const auto end = std::chrono::steady_clock::now() + kTimeout;
    while (std::chrono::steady_clock::now() < end && child.running()) {
      Command("scene_probe");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Command("0");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const auto places = PlayerPlaces(child.output());
      if (places.size() < kPlayers) continue;
      for (const auto& p : places) {
        if (std::abs(p[2] - kSpawnRowZ) > 0.5f) return true;
      }
    }
    return false;
  }

  // The captured frame's pixels (red, green, blue), after its headers are checked.
  std::vector<Rgb> Capture(ChildProcess& child) {
    Command("capture");
    EXPECT_TRUE(child.WaitForOutput("TEST_FRAME captured ", kTimeout)) << child.output();
    Command("0");
    std::ifstream in(commands_.string() + ".bmp", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<Rgb> pixels;
    EXPECT_GT(bytes.size(), kBitmapHeader);
    if (bytes.size() <= kBitmapHeader) return pixels;
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(LittleEndian32(bytes, 2), bytes.size());
    const uint32_t width = LittleEndian32(bytes, 18);
    const uint32_t height = 0u - LittleEndian32(bytes, 22);  // stored top-down
    EXPECT_EQ(bytes.size(), kBitmapHeader + size_t{width} * height * 4);
    for (size_t p = kBitmapHeader; p + 4 <= bytes.size(); p += 4) {
      pixels.push_back({bytes[p + 2], bytes[p + 1], bytes[p]});
    }
    return pixels;
  }
  void Stop(ChildProcess& child) {
    Command("stop_test");
    EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  }

};

TEST_F(MatchCaptureRun, DISABLED_AFrameOfTheMatchShowsTheBoardThePlayersInTheirColoursAndTheItems) {
  auto child = Start();
  ASSERT_TRUE(child);
  ASSERT_TRUE(WaitForPlay(*child)) << child->output();
  const std::vector<Rgb> pixels = Capture(*child);
  Stop(*child);
  ASSERT_FALSE(pixels.empty());

  std::set<Rgb> colours(pixels.begin(), pixels.end());
  EXPECT_GT(colours.size(), kPlayers + 1) << "a flat frame";
  for (size_t slot = 0; slot < kPlayers; ++slot) {
    const bool shown = std::any_of(colours.begin(), colours.end(),
                                   [&](const Rgb& c) { return Near(c, kPalette[slot]); });
    EXPECT_TRUE(shown) << "no pixel of player " << slot << "'s colour";
  }
  // The board and its items: pixels that are neither the background nor a player's colour.
  size_t other = 0;
  for (const Rgb& c : pixels) {
    if (Near(c, kBackground)) continue;
    if (std::any_of(kPalette.begin(), kPalette.end(), [&](const Rgb& p) { return Near(c, p); })) {
      continue;
    }
    ++other;
  }
  EXPECT_GT(other, 0u) << "neither board nor items in the frame";
  EXPECT_EQ(Occurrences(child->output(), "Exception in"), 0u) << child->output();
}

}  // namespace
