// The built program's capture of the stand-in levels of the screen effects as its first scene:
// data/scenes/EffectsLevel (the camera's chain of image effects and the game's glow) and
// data/scenes/GradingLevel (the flare glow and the curve grading), each with its effects and
// with the same level stripped of them. The pictures are kept as PNG files for a person to open
// (build/captures/<level>.png and <level>-plain.png); the one with the effects is not flat and
// unlike the one without, whose background is the camera's own colour.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/road_capture.h"
#include "support/built_program_run.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

constexpr auto kTimeout = std::chrono::seconds(60);
using road::Picture;
using road::WritePng;

// The level's text without its script components (the camera keeps its own picture): the text
// in pieces at each section line, the pieces of a script component left out.
std::string WithoutScripts(const std::string& scene) {
  std::istringstream in(scene);
  std::vector<std::string> pieces(1);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("[[", 0) == 0 || line == "  [[object.component]]") pieces.emplace_back();
    pieces.back() += line + "\n";
  }
  std::string out;
  for (const std::string& piece : pieces) {
    if (piece.rfind("  [[object.component]]\n  script = ", 0) != 0) out += piece;
  }
  return out;
}

class EffectsCapture : public testing_support::BuiltProgramRun {
 protected:
  // The built program on a data root whose first scene is `scene`, captured once it presents.
  Picture Capture(const fs::path& scene) {
    Picture picture;
    MakeDataRoot(scene, false);
    std::unique_ptr<ChildProcess> child = StartOnDataRoot({}, {}, false, kTimeout);
    if (!child) return picture;
    Command("capture");
    EXPECT_TRUE(child->WaitForOutput("TEST_FRAME captured ", kTimeout)) << child->output();
    const std::string out = child->output();
    const size_t at = out.find("TEST_FRAME captured ");
    if (at == std::string::npos) return picture;
    EXPECT_EQ(std::sscanf(out.c_str() + at, "TEST_FRAME captured %dx%d", &picture.width,
                          &picture.height),
              2);
    Command("stop_test");
    EXPECT_EQ(child->Wait(kTimeout), 0) << child->output();
    const Picture read = road::ReadCapture(commands_.string() + ".bmp", picture.width,
                                           picture.height);
    EXPECT_FALSE(read.rgb.empty()) << "the capture's bitmap";
    picture.rgb = read.rgb;
    return picture;
  }
  static fs::path Kept(const std::string& name) {
    return fs::path(ZANDREL_BIN_DIR).parent_path() / "captures" / name;
  }
  // The level captured with its effects and without its script components, both kept; the
  // picture with the effects is not flat and unlike the other, whose corner is the camera's
  // background colour while the corner through the effects is not.
  void CaptureWithAndWithout(const std::string& name, const std::array<uint8_t, 3>& background) {
    const fs::path level =
        fs::path(ZANDREL_ASSETS_DIR) / "Media" / "Scenes" / (name + ".scene.toml");
    MakeRunFolder("zandrel-effects-capture", "0");
    const Picture with = Capture(level);
    ASSERT_FALSE(with.rgb.empty());
    EXPECT_TRUE(WritePng(Kept(name + ".png"), with));

    MakeRunFolder("zandrel-effects-capture", "0");
    std::ifstream in(level);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const std::string plain_text = WithoutScripts(text);
    ASSERT_EQ(plain_text.find("script = "), std::string::npos);
    ASSERT_NE(plain_text.find("type = \"Camera\""), std::string::npos);
    const fs::path plain_scene = dir_ / (name + "Plain.scene.toml");
    std::ofstream(plain_scene) << plain_text;
    const Picture without = Capture(plain_scene);
    ASSERT_FALSE(without.rgb.empty());
    EXPECT_TRUE(WritePng(Kept(name + "-plain.png"), without));

    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    EXPECT_GT(road::DistinctColours(with), 3u) << "not flat";
    EXPECT_NE(with.rgb, without.rgb) << "the effects act";
    EXPECT_EQ(without.At(0, 0), background);
    EXPECT_NE(with.At(0, 0), background);
  }
};

TEST_F(EffectsCapture, TheLevelThroughItsEffectsIsNotFlatAndUnlikeTheLevelWithout) {
  // The camera's background, (0.1, 0.3, 0.6).
  CaptureWithAndWithout("EffectsLevel", {26, 77, 153});
}

TEST_F(EffectsCapture, TheLevelThroughTheGlowAndTheCurveGradingIsNotFlatAndUnlikeTheLevelWithout) {
  // The camera's background, (0.1, 0.15, 0.3).
  CaptureWithAndWithout("GradingLevel", {26, 38, 77});
}

}  // namespace
