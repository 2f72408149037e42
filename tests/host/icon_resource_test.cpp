// The application icon embedded in the program: RCDATA 5102 holds the icon file the build drew,
// byte for byte, and that file carries seven 32-bit PNG images of 16 to 256 pixels square.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "rex/os.h"
#include "rex/ui/icon_decode.h"

#ifndef ZANDREL_APP_ICON_FILE
#error "ZANDREL_APP_ICON_FILE must name the icon file the build generates"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the embedded icon from three sides: against the generated file on disk, against the
// directory layout it should have, and through the icon decoder. IconResource copies the resource
// into a byte vector, ReadDirectory turns its directory into entries, and SingleImageIcon cuts out
// one image so the decoder has no other size to choose. The order of kSizes is also the expected
// order of directory entries, so the index i means the same image in the sizes, the entries and
// the decoding.
constexpr uint32_t kIconResourceId = 5102;
constexpr std::array<uint32_t, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before it is shifted, because a top byte of 0x80 or more moved up by 24
  // would not fit a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

Bytes IconResource() {
  const std::span<const uint8_t> data = rex::os::FindResource(rex::os::kResourceTypeRcData, kIconResourceId);
  return Bytes(data.begin(), data.end());
}

struct DirectoryEntry {
  uint32_t width, height;
  uint16_t planes, bit_count;
  uint32_t size, offset;
};

// The result can be shorter than the count stored in the file, since an entry is read when its 16
// bytes fit. Seven entries need 6 + 16 * 7 = 118 bytes; a 117-byte buffer gives six.
std::vector<DirectoryEntry> ReadDirectory(const Bytes& ico) {
  std::vector<DirectoryEntry> entries;
  if (ico.size() < 6) return entries;
  const size_t count = U16(&ico[4]);
  for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
    const uint8_t* e = &ico[6 + 16 * i];
    // A size byte cannot hold 256, so the format writes it as 0.
    entries.push_back({e[0] == 0 ? 256u : e[0], e[1] == 0 ? 256u : e[1], U16(e + 4), U16(e + 6),
                       U32(e + 8), U32(e + 12)});
  }
  return entries;
}

// A one-image icon file holding entry i of the given file, so each size can be decoded alone.
Bytes SingleImageIcon(const Bytes& ico, size_t i) {
  // Entry i and the payload it points at must lie inside ico. The header is copied whole, then its
  // image count is set to 1.
  Bytes single(ico.begin(), ico.begin() + 6);
  single[4] = 1;
  single[5] = 0;
  const auto entry = ico.begin() + static_cast<ptrdiff_t>(6 + 16 * i);
  single.insert(single.end(), entry, entry + 16);
  const uint32_t offset = U32(&ico[6 + 16 * i + 12]);
  const uint32_t size = U32(&ico[6 + 16 * i + 8]);
  // The payload now starts right behind one header and one entry, 6 + 16 = 22. The offset copied
  // from the old directory would point elsewhere, so it is overwritten, low byte first.
  const uint32_t new_offset = 22;
  for (int b = 0; b < 4; ++b) single[6 + 12 + b] = static_cast<uint8_t>(new_offset >> (8 * b));
  single.insert(single.end(), ico.begin() + offset, ico.begin() + offset + size);
  return single;
}

TEST(IconResource, HoldsTheGeneratedIconFileExactly) {
  std::ifstream file(ZANDREL_APP_ICON_FILE, std::ios::binary);
  ASSERT_TRUE(file) << ZANDREL_APP_ICON_FILE;
  const Bytes on_disk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const Bytes resource = IconResource();
  ASSERT_FALSE(resource.empty()) << "RCDATA 5102 is not registered";
  EXPECT_EQ(resource.size(), on_disk.size());
  EXPECT_TRUE(resource == on_disk);
}

TEST(IconResource, HasSevenPngImagesOfTheSevenSizes) {
  const Bytes ico = IconResource();
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(U16(&ico[0]), 0);  // reserved
  EXPECT_EQ(U16(&ico[2]), 1);  // icon
  ASSERT_EQ(U16(&ico[4]), kSizes.size());
  const std::vector<DirectoryEntry> entries = ReadDirectory(ico);
  ASSERT_EQ(entries.size(), kSizes.size());

  size_t expected_offset = 6 + 16 * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(kSizes[i]);
    const DirectoryEntry& e = entries[i];
    EXPECT_EQ(e.width, kSizes[i]);
    EXPECT_EQ(e.height, kSizes[i]);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bit_count, 32);
    // The payloads follow the directory back to back, the last one ending the file.
    EXPECT_EQ(e.offset, expected_offset);
    // The sum is made in size_t so that a huge offset cannot wrap in 32 bits and pass. This has to
    // stop the test before memcmp reads the payload.
    ASSERT_LE(size_t{e.offset} + e.size, ico.size());
    ASSERT_GE(e.size, sizeof(kPngSignature));
    EXPECT_EQ(std::memcmp(&ico[e.offset], kPngSignature, sizeof(kPngSignature)), 0);
    expected_offset = e.offset + e.size;
  }
  EXPECT_EQ(expected_offset, ico.size());
}

TEST(IconResource, EveryImageDecodesAsARoundedTileEmblem) {
  const Bytes ico = IconResource();
  ASSERT_EQ(ReadDirectory(ico).size(), kSizes.size());
  for (size_t i = 0; i < kSizes.size(); ++i) {
    SCOPED_TRACE(kSizes[i]);
    const Bytes single = SingleImageIcon(ico, i);
    rex::ui::IconImage image;
    ASSERT_TRUE(rex::ui::DecodeIconFile(single.data(), single.size(), &image));
    ASSERT_EQ(image.width, kSizes[i]);
    ASSERT_EQ(image.height, kSizes[i]);
    ASSERT_EQ(image.rgba.size(), size_t{kSizes[i]} * kSizes[i] * 4);
    const uint32_t n = kSizes[i];
    // Rows are n pixels of four bytes, alpha last: in the 16-pixel image, (8, 2) reads byte (2 *
    // 16 + 8) * 4 + 3 = 163.
    auto alpha = [&](uint32_t x, uint32_t y) { return image.rgba[(size_t{y} * n + x) * 4 + 3]; };
    // Rounded corners are see-through; the middle of the tile is solid.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(n - 1, 0), 0);
    EXPECT_EQ(alpha(0, n - 1), 0);
    EXPECT_EQ(alpha(n - 1, n - 1), 0);
    EXPECT_EQ(alpha(n / 2, n / 2), 255);
    EXPECT_EQ(alpha(n / 2, n / 8), 255);
  }
}

TEST(IconResource, WholeFileDecodesToTheLargestImage) {
  const Bytes ico = IconResource();
  rex::ui::IconImage image;
  ASSERT_TRUE(rex::ui::DecodeIconFile(ico.data(), ico.size(), &image));
  EXPECT_EQ(image.width, 256u);
  EXPECT_EQ(image.height, 256u);
  EXPECT_EQ(image.rgba.size(), 256u * 256 * 4);
}

}  // namespace
