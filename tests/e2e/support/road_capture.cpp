/*
 * Asks a running program for the frame it presented, turns it into a picture, a kept PNG and a
 * list of texts, and judges whether that frame shows an expected screen. Capture drives the child
 * through its command file and learns the result from the child's output alone: the n-th captured
 * line marks the end of the n-th capture. It then passes the bitmap through ReadCapture and
 * WritePng. A failure travels as text in the frame's error, which ShowsScreen looks at before the
 * texts and the picture, so a caller can hand over a frame without checking it first.
 */
#include "e2e/support/road_capture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace road {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::Occurrences;

namespace {

// A bitmap's 14-byte file header and 40-byte info header; the pixels follow directly.
constexpr size_t kBitmapHeader = 54;
constexpr const char* kCapturedLine = "TEST_FRAME captured ";
constexpr const char* kTextLine = "TEST_FRAME text=";

// The rest of the line from `at` on, without its line end.
std::string RestOfLine(const std::string& text, size_t at) {
  const size_t end = text.find('\n', at);
  std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Where the n-th (from 1) occurrence of `what` begins; npos when there are fewer.
size_t NthAt(const std::string& text, const std::string& what, size_t n) {
  // With n of 0 the loop does not run and npos comes back, so a caller with no earlier occurrence
  // has to choose its own start.
  size_t at = std::string::npos;
  for (size_t found = 0, from = 0; found < n; ++found, from = at + 1) {
    at = text.find(what, from);
    if (at == std::string::npos) return at;
  }
  return at;
}

}  // namespace

Picture ReadCapture(const fs::path& bitmap, int32_t width, int32_t height) {
  Picture picture;
  std::ifstream in(bitmap, std::ios::binary);
  // A file that cannot be opened leaves this empty, and the size check below then turns it down.
  const std::vector<uint8_t> bmp{std::istreambuf_iterator<char>(in), {}};
  // Checked before the casts, since a negative size would become a huge unsigned one.
  if (width <= 0 || height <= 0) return picture;
  const size_t pixels = size_t(width) * size_t(height);
  // The size must match exactly: a 2x2 frame needs 54 + 4 * 4 = 70 bytes. Comparing it first also
  // keeps the two marker bytes from being read out of an empty file.
  if (bmp.size() != kBitmapHeader + pixels * 4 || bmp[0] != 'B' || bmp[1] != 'M') return picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {  // BGRA, rows from the top
    // The channel order is reversed and the fourth byte dropped: pixel 1 has its blue at byte 58
    // and its red at byte 60, and fills rgb[3] to rgb[5].
    picture.rgb[i * 3] = bmp[kBitmapHeader + i * 4 + 2];
    picture.rgb[i * 3 + 1] = bmp[kBitmapHeader + i * 4 + 1];
    picture.rgb[i * 3 + 2] = bmp[kBitmapHeader + i * 4];
  }
  return picture;
}

bool WritePng(const fs::path& path, const Picture& picture) {
  // fopen makes no folders, so the path to the file has to exist first.
  fs::create_directories(path.parent_path());
  FILE* out = std::fopen(path.string().c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp with a nonzero value, which makes `ok`
  // false and leads straight to the clean-up. Both structs are tested first because png_jmpbuf
  // needs a live one.
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < picture.height; ++y) {
      png_write_row(png, picture.rgb.data() + size_t(y) * size_t(picture.width) * 3);
    }
    png_write_end(png, nullptr);
  }
  // Reached on success and on failure alike; either struct may be null here.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose stands first so that the file is closed even when `ok` is false, and so that a failed
  // last flush counts as a failed write.
  return std::fclose(out) == 0 && ok;
}

// The name alone picks the file, so a later capture of the same name replaces the earlier one.
fs::path KeptCapture(const std::string& name) {
  return fs::path(ZANDREL_BIN_DIR).parent_path() / "captures" / "road" / (name + ".png");
}

size_t DistinctColours(const Picture& picture) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 <= picture.rgb.size(); i += 3) {
    colours.insert(uint32_t{picture.rgb[i]} << 16 | uint32_t{picture.rgb[i + 1]} << 8 |
                   picture.rgb[i + 2]);
  }
  return colours.size();
}

int Spread(const Picture& picture) {
  // Without this an empty picture would give 0 - 255 = -255.
  if (picture.rgb.size() < 3) return 0;
  int darkest = 255, brightest = 0;
  for (size_t i = 0; i + 3 <= picture.rgb.size(); i += 3) {
    const int mean = (picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2]) / 3;
    darkest = std::min(darkest, mean);
    brightest = std::max(brightest, mean);
  }
  return brightest - darkest;
}

Frame Capture(ChildProcess& child, const fs::path& command_file, const std::string& name,
              const std::string& after, std::chrono::seconds timeout) {
  Frame frame;
  frame.name = name;
  // Counted before the command is written; counted later, a quick capture could already be
  // included and the wait would look for one more.
  const size_t before = Occurrences(child.output(), kCapturedLine);
  testing_support::WriteCommandWord(command_file, "capture");
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Occurrences(child.output(), kCapturedLine) <= before && child.running() &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Written after a timeout too, so the command file is not left asking for a capture.
  testing_support::WriteCommandWord(command_file, after);
  // One copy serves all the searches below, because their positions are only comparable within the
  // same string.
  const std::string out = child.output();
  const size_t at = NthAt(out, kCapturedLine, before + 1);
  if (at == std::string::npos) {
    frame.error = "no capture of " + name + ":\n" + out;
    return frame;
  }
  // The texts logged with this capture: those after the capture before it.
  const size_t from = before == 0 ? 0 : NthAt(out, kCapturedLine, before);
  // Stopping at this capture's line leaves out texts logged after it. For a second capture the
  // range runs from the first captured line to the second.
  for (size_t t = out.find(kTextLine, from); t != std::string::npos && t < at;
       t = out.find(kTextLine, t + 1)) {
    frame.texts.push_back(RestOfLine(out, t + std::char_traits<char>::length(kTextLine)));
  }
  int32_t width = 0, height = 0;
  const std::string line = RestOfLine(out, at);
  if (std::sscanf(line.c_str(), "TEST_FRAME captured %dx%d", &width, &height) != 2) {
    frame.error = "unreadable capture line: " + line;
    return frame;
  }
  // The suffix is added to the whole file name: a command file `cmd` has its bitmap in `cmd.bmp`.
  frame.picture = ReadCapture(command_file.string() + ".bmp", width, height);
  if (frame.picture.rgb.empty()) {
    frame.error = "no bitmap of " + name + " (" + line + ")";
  } else if (!WritePng(KeptCapture(name), frame.picture)) {
    frame.error = "cannot keep " + KeptCapture(name).string();
  }
  return frame;
}

::testing::AssertionResult ShowsScreen(const Frame& frame, const std::vector<std::string>& texts) {
  // An uncaptured frame has no texts, so its own error is a better message than a missing text.
  if (!frame.error.empty()) return ::testing::AssertionFailure() << frame.error;
  std::string shown;
  for (const std::string& t : frame.texts) shown += " [" + t + "]";
  // With no expected texts this loop passes, and only the flatness check decides.
  for (const std::string& expected : texts) {
    const bool found = std::any_of(frame.texts.begin(), frame.texts.end(), [&](const auto& t) {
      return t.find(expected) != std::string::npos;
    });
    if (!found) {
      return ::testing::AssertionFailure()
             << frame.name << " does not show \"" << expected << "\"; its texts:" << shown;
    }
  }
  const size_t colours = DistinctColours(frame.picture);
  const int spread = Spread(frame.picture);
  // Falling short of either limit is enough: a pure black and white picture has the full spread of
  // 255 but only two colours, and counts as flat.
  if (colours < kMinColours || spread < kMinSpread) {
    return ::testing::AssertionFailure() << frame.name << " is flat: " << colours
                                         << " colours, a spread of " << spread;
  }
  return ::testing::AssertionSuccess() << frame.name << " shows" << shown;
}

}  // namespace road
