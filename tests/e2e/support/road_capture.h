// Captures of the built program's frames, kept as PNG files a person can open and checked by
// content. The program's "capture" command writes the frame it presented last as a bitmap beside
// the command file and logs, before its "TEST_FRAME captured" line, a "TEST_FRAME text=" line for
// each text the frame's draw log holds; a capture here keeps the picture as
// build/captures/road/<name>.png and holds the frame's texts beside it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace road {

// A captured frame's picture: its size and its pixels as red, green, blue (rows from the top).
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<uint8_t, 3> At(int32_t x, int32_t y) const {
    const size_t p = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[p], rgb[p + 1], rgb[p + 2]};
  }
};

// The capture bitmap of a frame of the size (32-bit, rows from the top, blue, green, red, 255);
// an empty picture when the file is not that bitmap.
Picture ReadCapture(const std::filesystem::path& bitmap, int32_t width, int32_t height);
// Writes the picture as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Picture& picture);
// Where a road capture of the name is kept: build/captures/road/<name>.png.
std::filesystem::path KeptCapture(const std::string& name);

// What a picture holds: how many distinct colours, and the spread of its pixels' brightness (the
// brightest pixel's mean channel value minus the darkest's, 0..255).
size_t DistinctColours(const Picture& picture);
int Spread(const Picture& picture);

// A picture is not flat with at least this many colours and this spread.
inline constexpr size_t kMinColours = 3;
inline constexpr int kMinSpread = 64;

struct Frame {
  std::string name;
  Picture picture;
  std::vector<std::string> texts;  // the frame's drawn texts, in draw order
  std::string error;               // empty when the capture was read
};

// Captures the running program's frame: writes "capture" to the command file, waits for the
// next "TEST_FRAME captured" line, then writes `after` (which re-arms the capture); reads the
// frame's bitmap and the texts logged with it, and keeps the picture as KeptCapture(name).
Frame Capture(testing_support::ChildProcess& child, const std::filesystem::path& command_file,
              const std::string& name, const std::string& after, std::chrono::seconds timeout);

// The frame shows its screen: it was captured, each expected text is among its texts (or a part
// of one), and its picture is not flat.
::testing::AssertionResult ShowsScreen(const Frame& frame, const std::vector<std::string>& texts);

}  // namespace road
