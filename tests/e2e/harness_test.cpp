// Runs the built program headless with the test controller and drives it through its command
// file, which the test rewrites over time: buttons, frame capture, probes, the camera fix, hiding
// a game object found by the scene probe, the benchmark and the stop command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

const fs::path kExe = fs::path(ZANDREL_BIN_DIR) / "ZandrelRecomp";
const std::vector<std::string> kNoOtherVariables = {"ZANDREL_DUMP_MODULES", "DISPLAY",
                                                     "WAYLAND_DISPLAY", "ZANDREL_RENDER_WIDTH",
                                                     "ZANDREL_RENDER_HEIGHT"};
constexpr auto kTimeout = std::chrono::seconds(30);

// The rest of the first output line that holds the text, from the text on; empty when none does.
std::string LineFrom(const std::string& out, const std::string& text) {
  const size_t at = out.find(text);
  if (at == std::string::npos) return {};
  return out.substr(at, out.find('\n', at) - at);
}

// Waits until the child's output holds the text at least `count` times.
bool WaitForCount(ChildProcess& child, const std::string& text, size_t count) {
  const auto end = std::chrono::steady_clock::now() + kTimeout;
  while (std::chrono::steady_clock::now() < end) {
    if (Occurrences(child.output(), text) >= count) return true;
    if (!child.running()) return Occurrences(child.output(), text) >= count;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

uint32_t LittleEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

struct Bitmap {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bytes;
  // Pixels (BGRA) whose red, green and blue lie within the bounds.
  size_t CountPixels(int r_min, int r_max, int g_min, int g_max, int b_min, int b_max) const {
    size_t n = 0;
    for (size_t p = 54; p + 4 <= bytes.size(); p += 4) {
      const int b = bytes[p], g = bytes[p + 1], r = bytes[p + 2];
      if (r >= r_min && r <= r_max && g >= g_min && g <= g_max && b >= b_min && b <= b_max) ++n;
    }
    return n;
  }
};

class Harness : public testing_support::BuiltProgramRun {
 protected:
  // The harness stage (data/scenes/HarnessStage) as the first scene: the probes' and the
  // capture's expectations are its objects.
  void SetUp() override {
    MakeRunFolder("zandrel-harness", "0");
    MakeDataRoot(fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Scenes" / "HarnessStage.scene.toml",
                 false);
  }
  fs::path BitmapPath() const { return fs::path(commands_.string() + ".bmp"); }
  // Reads the capture and checks its headers against the frame size in the log line.
  Bitmap ReadCapture(int32_t width, int32_t height) {
    std::ifstream in(BitmapPath(), std::ios::binary);
    Bitmap bmp;
    bmp.bytes.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_GE(bmp.bytes.size(), 54u);
    if (bmp.bytes.size() < 54) return bmp;
    EXPECT_EQ(bmp.bytes[0], 'B');
    EXPECT_EQ(bmp.bytes[1], 'M');
    EXPECT_EQ(LittleEndian32(bmp.bytes, 2), bmp.bytes.size());
    EXPECT_EQ(bmp.bytes.size(), 54u + size_t(width) * size_t(height) * 4);
    EXPECT_EQ(LittleEndian32(bmp.bytes, 10), 54u);
    EXPECT_EQ(LittleEndian32(bmp.bytes, 14), 40u);
    bmp.width = static_cast<int32_t>(LittleEndian32(bmp.bytes, 18));
    bmp.height = -static_cast<int32_t>(LittleEndian32(bmp.bytes, 22));
    EXPECT_EQ(bmp.width, width);
    EXPECT_EQ(bmp.height, height) << "stored top-down";
    EXPECT_EQ(LittleEndian32(bmp.bytes, 26), 32u << 16 | 1u) << "one plane, 32 bits";
    for (size_t p = 30; p < 54; ++p) EXPECT_EQ(bmp.bytes[p], 0) << p;
    return bmp;
  }

};

TEST_F(Harness, CommandFileDrivesTheRunningGame) {
  ChildProcess child(kExe, {"--game_data_root=" + DataRoot().string()},
                     {{"SDL_VIDEODRIVER", "dummy"}, {"ZANDREL_TEST_INPUT", commands_.string()}},
                     kNoOtherVariables);
  ASSERT_TRUE(child.WaitForOutput("Internal test controller enabled; OS keyboard/mouse are not injected",
                                  kTimeout))
      << child.output();
  ASSERT_TRUE(child.WaitForOutput("Presenting ", kTimeout)) << child.output();

  // Buttons.
  Command("1000");
  ASSERT_TRUE(child.WaitForOutput("TEST_INPUT buttons=1000", kTimeout)) << child.output();

  // A capture of the presented scene.
  Command("capture");
  ASSERT_TRUE(child.WaitForOutput("TEST_FRAME captured ", kTimeout)) << child.output();
  std::string out = child.output();
  const std::string captured = LineFrom(out, "TEST_FRAME captured ");
  int32_t width = 0, height = 0;
  ASSERT_EQ(std::sscanf(captured.c_str(), "TEST_FRAME captured %dx%d", &width, &height), 2) << captured;
  EXPECT_NE(captured.find(" to " + commands_.string() + ".bmp"), std::string::npos) << captured;
  const Bitmap before = ReadCapture(width, height);
  ASSERT_FALSE(HasFailure());
  std::set<uint32_t> colours;
  for (size_t p = 54; p + 4 <= before.bytes.size(); p += 4) {
    EXPECT_EQ(before.bytes[p + 3], 255) << "opaque";
    if (before.bytes[p + 3] != 255) break;
    colours.insert(LittleEndian32(before.bytes, p));
  }
  EXPECT_GT(colours.size(), 2u) << "the scene, not one colour";
  // The score object is drawn in its yellow.
  const size_t yellow_before = before.CountPixels(240, 255, 200, 230, 0, 40);
  EXPECT_GT(yellow_before, 0u);
  ASSERT_TRUE(child.WaitForOutput("TEST_INPUT buttons=0000", kTimeout)) << "capture presses nothing";

  // The scene probe lists every game object with its address.
  Command("scene_probe");
  ASSERT_TRUE(child.WaitForOutput("DISPLAY_SCENE count=", kTimeout)) << child.output();
  ASSERT_TRUE(child.WaitForOutput("DISPLAY_CAMERA 1 object=", kTimeout)) << child.output();
  out = child.output();
  EXPECT_NE(out.find("DISPLAY_CAMERAS count=2"), std::string::npos);
  EXPECT_NE(out.find("DISPLAY_CAMERA_NAME 0 name=Main Camera orthographic=1"), std::string::npos);
  EXPECT_NE(out.find("DISPLAY_TREE depth=0 node="), std::string::npos);
  // "DISPLAY_OBJECT object=XXXXXXXX transform=XXXXXXXX name=ScoreObject pos=3,2,0 layer=0"
  const size_t score_at = out.find(" name=ScoreObject pos=3,2,0 layer=0");
  ASSERT_NE(score_at, std::string::npos) << out;
  const size_t object_at = out.rfind("DISPLAY_OBJECT object=", score_at);
  ASSERT_EQ(score_at - object_at, std::string("DISPLAY_OBJECT object=XXXXXXXX transform=XXXXXXXX").size());
  const std::string score = out.substr(object_at + std::string("DISPLAY_OBJECT object=").size(), 8);
  EXPECT_EQ(score.find_first_not_of("0123456789ABCDEF"), std::string::npos) << score;
  const size_t trees = Occurrences(out, "DISPLAY_TREE ");

  // The camera fix probes the cameras again without walking their trees. Probe words follow each
  // other only with another word between them (here one that presses a button).
  Command("20");
  ASSERT_TRUE(child.WaitForOutput("TEST_INPUT buttons=0020", kTimeout)) << child.output();
  Command("camera_fix");
  ASSERT_TRUE(WaitForCount(child, "DISPLAY_CAMERA 1 object=", 2)) << child.output();
  EXPECT_EQ(Occurrences(child.output(), "DISPLAY_CAMERAS count=2"), 2u);
  EXPECT_EQ(Occurrences(child.output(), "DISPLAY_TREE "), trees);

  // Hiding the score object takes it out of the next frame.
  Command("hide_object:" + score);
  ASSERT_TRUE(child.WaitForOutput("DISPLAY_OBJECT_HIDDEN " + score, kTimeout)) << child.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a few frames
  Command("capture");
  ASSERT_TRUE(WaitForCount(child, "TEST_FRAME captured ", 2)) << child.output();
  const Bitmap after = ReadCapture(width, height);
  EXPECT_EQ(after.CountPixels(240, 255, 200, 230, 0, 40), 0u);

  // A benchmark over about half a second of frames.
  Command("bench_start");
  ASSERT_TRUE(child.WaitForOutput("BENCH started frame=", kTimeout)) << child.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Command("bench_stop");
  ASSERT_TRUE(child.WaitForOutput("private_commit_mib=", kTimeout)) << child.output();
  out = child.output();
  const std::string bench = LineFrom(out, "BENCH frames=");
  unsigned frames = 0;
  double seconds = 0, fps = 0, working_set = 0, private_commit = 0;
  ASSERT_EQ(std::sscanf(bench.c_str(),
                        "BENCH frames=%u seconds=%lf fps=%lf working_set_mib=%lf private_commit_mib=%lf",
                        &frames, &seconds, &fps, &working_set, &private_commit),
            5)
      << bench;
  EXPECT_GT(frames, 0u) << "the engine counted frames meanwhile";
  EXPECT_GE(seconds, 0.4);
  EXPECT_LT(seconds, 10.0);
  EXPECT_NEAR(fps, frames / seconds, 0.5);
  EXPECT_GT(working_set, 1.0);
  EXPECT_GT(private_commit, 1.0);
  // Three decimals of seconds, two of fps, one of each MiB figure.
  const size_t dot = bench.find('.', bench.find("seconds="));
  EXPECT_EQ(bench.find(' ', dot) - dot, 4u) << bench;
  EXPECT_EQ(bench.substr(bench.size() - 2, 1), ".") << bench;
  EXPECT_EQ(out.find("BENCH_GPU"), std::string::npos);

  Command("stop_test");
  EXPECT_EQ(child.Wait(kTimeout), 0) << child.output();
  out = child.output();
  EXPECT_NE(out.find("Internal test process stopped by the developer harness"), std::string::npos);
  EXPECT_EQ(out.find("Window closing"), std::string::npos) << "no tear-down";
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

}  // namespace
