// Icon file decoding: image choice, PNG and bitmap payloads, and refusal of malformed files.
// The icon files are built here byte by byte, with PNG payloads written by a minimal encoder
// (stored deflate blocks), so every field can be set to exactly the value a case needs.

#include "rex/ui/icon_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using rex::ui::DecodeIconFile;
using rex::ui::IconImage;
using Bytes = std::vector<uint8_t>;

// Little-endian, as the icon directory, the bitmap header and the length fields of stored deflate
// blocks need it.
void PutU16(Bytes* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes* out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(v >> shift));
}
// Big-endian, for PNG's chunk lengths, checksums and image dimensions and for the checksum that
// ends the zlib stream.
void PutU32Be(Bytes* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}
// Overwrites four bytes in place, little-endian. The index is not checked, so at + 4 must not
// exceed the size of the buffer.
void SetU32(Bytes* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bitwise CRC-32 in the reflected form PNG uses. The subtraction 0u - (crc & 1u) gives all ones
// when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The checksum covers the type and the data but not the length, which is why those two are joined
// in body first.
void PutChunk(Bytes* png, const char type[4], const Bytes& data) {
  PutU32Be(png, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png->insert(png->end(), body.begin(), body.end());
  PutU32Be(png, Crc32(body.data(), body.size()));
}

// A complete 8-bit RGBA PNG of the given pixels (width * height * 4 bytes).
Bytes EncodePng(uint32_t width, uint32_t height, const Bytes& rgba) {
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = rgba.begin() + static_cast<ptrdiff_t>(size_t{y} * width * 4);
    raw.insert(raw.end(), row, row + width * 4);
  }
  Bytes zlib = {0x78, 0x01};
  // A stored block holds at most 65535 bytes, so large images need several: 256 x 256 pixels give
  // 256 * (1 + 1024) = 262400 raw bytes, which is four full blocks and one of 260. The pos == 0
  // test lets empty input still produce one final block.
  for (size_t pos = 0; pos < raw.size() || pos == 0;) {
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + len == raw.size();
    // The low bit marks the final block and the two type bits above it are zero for "stored". A
    // whole byte can be written because stored data starts and ends on byte boundaries.
    zlib.push_back(last ? 1 : 0);
    PutU16(&zlib, static_cast<uint16_t>(len));
    // The format repeats the length as its one's complement, and a decoder rejects the block if
    // the two disagree.
    PutU16(&zlib, static_cast<uint16_t>(~len));
    zlib.insert(zlib.end(), raw.begin() + static_cast<ptrdiff_t>(pos),
                raw.begin() + static_cast<ptrdiff_t>(pos + len));
    pos += len;
    if (last) break;
  }
  // Adler-32 over the uncompressed bytes, filter bytes included. It must be taken from raw, not
  // from the deflate blocks, or inflating fails its final check.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32Be(&zlib, (b << 16) | a);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutU32Be(&ihdr, width);
  PutU32Be(&ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  PutChunk(&png, "IHDR", ihdr);
  PutChunk(&png, "IDAT", zlib);
  PutChunk(&png, "IEND", {});
  return png;
}

// Distinct, position-dependent pixels so that a swapped row or channel shows.
Bytes Pattern(uint32_t width, uint32_t height, uint8_t seed) {
  Bytes rgba(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + seed);
      p[1] = static_cast<uint8_t>(y * 5 + seed);
      p[2] = static_cast<uint8_t>((x ^ y) + seed);
      // Alpha stays between 64 and 191, never zero, so a bitmap made from this pattern is not
      // mistaken for one without alpha.
      p[3] = static_cast<uint8_t>(64 + ((x + y) & 0x7F));
    }
  }
  return rgba;
}

// A headerless 32-bit bitmap as icons store it: BITMAPINFOHEADER with doubled height, BGRA rows
// bottom-up, then (optionally) the 1-bit mask, rows padded to 4 bytes, also bottom-up.
Bytes EncodeBitmap(uint32_t width, uint32_t height, const Bytes& rgba, const Bytes* mask_rows) {
  Bytes bmp;
  PutU32(&bmp, 40);
  PutU32(&bmp, width);
  // The height is doubled even when no mask follows, since the field counts the rows of colour and
  // mask together.
  PutU32(&bmp, height * 2);
  PutU16(&bmp, 1);   // planes
  PutU16(&bmp, 32);  // bits per pixel
  PutU32(&bmp, 0);   // uncompressed
  // Five zero fields complete the header: 20 bytes so far plus 5 * 4 make the 40 declared in its
  // first field.
  for (int i = 0; i < 5; ++i) PutU32(&bmp, 0);
  for (uint32_t row = 0; row < height; ++row) {
    const uint32_t y = height - 1 - row;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      bmp.insert(bmp.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  // The mask is appended as given, so the caller supplies rows that are already bottom-up and
  // padded to 4 bytes.
  if (mask_rows) bmp.insert(bmp.end(), mask_rows->begin(), mask_rows->end());
  return bmp;
}

// One directory entry with its payload. The size bytes and bit count are written to the directory
// as they stand and are not derived from the payload, so a case can make the two disagree.
struct Image {
  uint8_t width_byte;
  uint8_t height_byte;
  uint16_t bit_count;
  Bytes payload;
};

Bytes BuildIcon(const std::vector<Image>& images) {
  Bytes ico;
  PutU16(&ico, 0);
  PutU16(&ico, 1);
  PutU16(&ico, static_cast<uint16_t>(images.size()));
  // Payloads follow the 6-byte header and the 16-byte entries in directory order. With two images
  // the first payload starts at 6 + 32 = 38, and the second right after the first one's last byte.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const Image& image : images) {
    ico.insert(ico.end(), {image.width_byte, image.height_byte, 0, 0});
    PutU16(&ico, 1);
    PutU16(&ico, image.bit_count);
    PutU32(&ico, static_cast<uint32_t>(image.payload.size()));
    PutU32(&ico, offset);
    offset += static_cast<uint32_t>(image.payload.size());
  }
  for (const Image& image : images) ico.insert(ico.end(), image.payload.begin(), image.payload.end());
  return ico;
}

// A directory size field is a single byte, so 256 does not fit and is written as 0. The seed makes
// images of equal size distinguishable by their pixels.
Image PngImage(uint32_t size, uint8_t seed) {
  return {static_cast<uint8_t>(size == 256 ? 0 : size), static_cast<uint8_t>(size == 256 ? 0 : size),
          32, EncodePng(size, size, Pattern(size, size, seed))};
}

bool Decode(const Bytes& ico, IconImage* out) { return DecodeIconFile(ico.data(), ico.size(), out); }

// --- well-formed files ---

TEST(IconDecode, PngImageDecodesToItsExactPixels) {
  const Bytes ico = BuildIcon({PngImage(24, 3)});
  IconImage image;
  ASSERT_TRUE(Decode(ico, &image));
  EXPECT_EQ(image.width, 24u);
  EXPECT_EQ(image.height, 24u);
  EXPECT_EQ(image.rgba, Pattern(24, 24, 3));
}

TEST(IconDecode, SizeByteZeroMeans256) {
  const Bytes ico = BuildIcon({PngImage(256, 9)});
  IconImage image;
  ASSERT_TRUE(Decode(ico, &image));
  EXPECT_EQ(image.width, 256u);
  EXPECT_EQ(image.height, 256u);
  EXPECT_EQ(image.rgba, Pattern(256, 256, 9));
}

// The expected seed tells which image was decoded. In the tie cases the size is the same for both
// candidates, so the pixels alone reveal the choice.
struct ChoiceCase {
  const char* name;
  std::vector<Image> images;
  uint32_t expected_size;
  uint8_t expected_seed;
};

class IconChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IconChoice, PicksTheLargestImage) {
  const ChoiceCase& c = GetParam();
  IconImage image;
  ASSERT_TRUE(Decode(BuildIcon(c.images), &image));
  EXPECT_EQ(image.width, c.expected_size);
  EXPECT_EQ(image.height, c.expected_size);
  EXPECT_EQ(image.rgba, Pattern(c.expected_size, c.expected_size, c.expected_seed));
}

// Changes the depth claimed in the directory and leaves the payload an RGBA PNG, so a tie can be
// decided on the directory entry alone.
Image WithBitCount(Image image, uint16_t bit_count) {
  image.bit_count = bit_count;
  return image;
}

// In largest_is_256 the winning entry has size bytes of 0, so comparing the raw bytes would rank
// it last. The name generator returns identifiers made of letters, digits and underscores, as
// GoogleTest requires for parameter names.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconChoice,
    ::testing::Values(
        ChoiceCase{"largest_in_the_middle", {PngImage(16, 1), PngImage(48, 2), PngImage(32, 3)}, 48, 2},
        ChoiceCase{"largest_first", {PngImage(64, 4), PngImage(16, 5)}, 64, 4},
        ChoiceCase{"largest_is_256", {PngImage(16, 6), PngImage(256, 7), PngImage(128, 8)}, 256, 7},
        ChoiceCase{"deeper_colour_wins_a_tie",
                   {WithBitCount(PngImage(32, 10), 8), PngImage(32, 11)}, 32, 11},
        ChoiceCase{"first_wins_a_full_tie", {PngImage(32, 12), PngImage(32, 13)}, 32, 12}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Equality with the source pixels shows that both the bottom-up row order and the BGRA channel
// order are undone. The payload has no mask, so the mask must be optional here.
TEST(IconDecode, BitmapWithAlphaDecodesTopDown) {
  const Bytes rgba = Pattern(16, 16, 21);
  const Bytes ico = BuildIcon({{16, 16, 32, EncodeBitmap(16, 16, rgba, nullptr)}});
  IconImage image;
  ASSERT_TRUE(Decode(ico, &image));
  EXPECT_EQ(image.width, 16u);
  EXPECT_EQ(image.height, 16u);
  EXPECT_EQ(image.rgba, rgba);
}

TEST(IconDecode, BitmapWithoutAlphaTakesTransparencyFromItsMask) {
  // 8 x 2 pixels, alpha all zero. Mask rows (bottom-up, 4 bytes each): the bottom row has its
  // first pixel transparent, the top row its last pixel.
  Bytes rgba = Pattern(8, 2, 30);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  // The highest bit is the leftmost pixel and the first stored row is the bottom one: 0x80 marks x
  // = 0 at y = 1, and 0x01 in the second row marks x = 7 at y = 0.
  const Bytes mask = {0x80, 0, 0, 0, 0x01, 0, 0, 0};

  IconImage masked;
  ASSERT_TRUE(Decode(BuildIcon({{8, 2, 32, EncodeBitmap(8, 2, rgba, &mask)}}), &masked));
  ASSERT_EQ(masked.rgba.size(), 8u * 2 * 4);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const bool transparent = (y == 0 && x == 7) || (y == 1 && x == 0);
      EXPECT_EQ(masked.rgba[(y * 8 + x) * 4 + 3], transparent ? 0 : 255) << x << "," << y;
      // The red channel must survive even where the mask makes the pixel transparent; the mask
      // affects alpha and not colour.
      EXPECT_EQ(masked.rgba[(y * 8 + x) * 4 + 0], rgba[(y * 8 + x) * 4 + 0]) << x << "," << y;
    }
  }

  // With zero alpha throughout and no mask to consult, the image must come out opaque rather than
  // invisible.
  IconImage unmasked;
  ASSERT_TRUE(Decode(BuildIcon({{8, 2, 32, EncodeBitmap(8, 2, rgba, nullptr)}}), &unmasked));
  for (size_t i = 3; i < unmasked.rgba.size(); i += 4) EXPECT_EQ(unmasked.rgba[i], 255) << i;
}

// --- malformed files ---

struct BadCase {
  const char* name;
  Bytes file;
};

class IconRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(IconRefused, FailsAndLeavesTheOutputAlone) {
  // The start values contradict each other, 7 x 5 pixels against three bytes, so no successful
  // decode could produce them and any write to the output shows.
  IconImage image;
  image.width = 7;
  image.height = 5;
  image.rgba = {1, 2, 3};
  EXPECT_FALSE(Decode(GetParam().file, &image));
  EXPECT_EQ(image.width, 7u);
  EXPECT_EQ(image.height, 5u);
  EXPECT_EQ(image.rgba, (Bytes{1, 2, 3}));
}

// Entry 1 is the larger image and so the one that gets decoded; damage to entry 0 tests the checks
// on images that are not chosen.
Bytes Valid() { return BuildIcon({PngImage(16, 40), PngImage(32, 41)}); }
// Offsets of the fields of directory entry i.
constexpr size_t EntryAt(size_t i) { return 6 + 16 * i; }
// An entry starts with four single-byte fields and two 16-bit ones, which puts the payload size at
// byte 8 and its offset at byte 12.
constexpr size_t SizeField(size_t i) { return EntryAt(i) + 8; }
constexpr size_t OffsetField(size_t i) { return EntryAt(i) + 12; }

// Takes the file by value, so the caller's copy is unchanged. Writes are not bounds-checked: at
// and the bytes after it must lie inside the file.
Bytes Patched(Bytes file, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) file[at++] = b;
  return file;
}
Bytes WithU32(Bytes file, size_t at, uint32_t v) {
  SetU32(&file, at, v);
  return file;
}
// The valid file with its second (largest) image's payload replaced.
Bytes WithLargestPayload(const Bytes& payload, uint8_t size_byte = 32) {
  return BuildIcon({PngImage(16, 40), {size_byte, size_byte, 32, payload}});
}
Bytes PngWithCorruptCrc() {
  Bytes png = EncodePng(32, 32, Pattern(32, 32, 1));
  // IHDR's checksum starts at 8 signature bytes + 8 for length and type + 13 data bytes = 29.
  png[8 + 8 + 13] ^= 0xFF;  // IHDR's CRC
  return png;
}
// A small PNG whose header claims 100000 x 100000 pixels: refused before any buffer is made.
Bytes PngDeclaringHugeSize() {
  Bytes png = EncodePng(1, 1, Pattern(1, 1, 1));
  Bytes ihdr;
  PutU32Be(&ihdr, 100000);
  PutU32Be(&ihdr, 100000);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Bytes patched(png.begin(), png.begin() + 8);
  PutChunk(&patched, "IHDR", ihdr);
  // Skips the old IHDR chunk, 4 + 4 + 13 + 4 = 25 bytes after the signature. PutChunk has computed
  // a matching checksum for the new header, so the refusal cannot be put down to a bad CRC.
  patched.insert(patched.end(), png.begin() + 8 + 25, png.end());
  return patched;
}
Bytes PngCutShort() {
  Bytes png = EncodePng(32, 32, Pattern(32, 32, 1));
  // Half the file ends inside the IDAT data: the signature and IHDR take just 33 bytes, while the
  // pixels take over 4000.
  png.erase(png.begin() + static_cast<ptrdiff_t>(png.size() / 2), png.end());
  return png;
}
// Overwrites a 32-bit header field by its byte offset: 0 is the header size, 4 the width, 8 the
// doubled height and 16 the compression.
Bytes BitmapWithHeaderField(size_t at, uint32_t v) {
  Bytes bmp = EncodeBitmap(32, 32, Pattern(32, 32, 2), nullptr);
  SetU32(&bmp, at, v);
  return bmp;
}
// For the 16-bit fields, planes at offset 12 and bits per pixel at 14; a 32-bit write at 12 would
// change both.
Bytes BitmapWithU16(size_t at, uint16_t v) {
  Bytes bmp = EncodeBitmap(32, 32, Pattern(32, 32, 2), nullptr);
  bmp[at] = static_cast<uint8_t>(v);
  bmp[at + 1] = static_cast<uint8_t>(v >> 8);
  return bmp;
}
Bytes BitmapCutShort() {
  Bytes bmp = EncodeBitmap(32, 32, Pattern(32, 32, 2), nullptr);
  // There is no mask behind the pixels, so dropping one byte leaves the colour data itself one
  // byte short.
  bmp.pop_back();
  return bmp;
}

// Bytes 0, 2 and 4 begin the reserved, type and count fields; type 1 is an icon and 2 a cursor. In
// directory_past_end a count of 200 calls for 6 + 3200 bytes of directory in a file of 6.
INSTANTIATE_TEST_SUITE_P(
    Header, IconRefused,
    ::testing::Values(BadCase{"empty", {}}, BadCase{"shorter_than_header", {0, 0, 1, 0, 1}},
                      BadCase{"reserved_not_zero", Patched(Valid(), 0, {1})},
                      BadCase{"cursor_type", Patched(Valid(), 2, {2})},
                      BadCase{"no_images", BuildIcon({})},
                      BadCase{"directory_past_end", Patched(BuildIcon({}), 4, {200})}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The wrapping cases catch sums done in 32 bits: 0xFFFFFFF0 + 0x20 becomes 0x10, which looks like
// it is inside the file. Offset 10 lies within the file too, but before the end of the two-entry
// directory at 38.
INSTANTIATE_TEST_SUITE_P(
    Directory, IconRefused,
    ::testing::Values(
        BadCase{"image_size_zero", WithU32(Valid(), SizeField(1), 0)},
        BadCase{"image_runs_past_end", WithU32(Valid(), SizeField(1), 1u << 20)},
        BadCase{"image_starts_past_end", WithU32(Valid(), OffsetField(1), 1u << 20)},
        BadCase{"offset_plus_size_wraps", WithU32(WithU32(Valid(), OffsetField(1), 0xFFFFFFF0u),
                                                  SizeField(1), 0x20)},
        BadCase{"size_wraps_from_valid_offset", WithU32(Valid(), SizeField(1), 0xFFFFFFFFu)},
        BadCase{"image_inside_directory", WithU32(Valid(), OffsetField(1), 10)},
        // A broken smaller image refuses the file too: the directory is checked as a whole.
        BadCase{"smaller_image_out_of_range", WithU32(Valid(), OffsetField(0), 1u << 24)}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Signed fields get negative values here: 0xFFFFFFE0 is -32 as a width, and 0xFFFFFFC0 is -64, the
// doubled height with its sign turned, which means top-down rows. A size byte of 0 lets the huge
// PNG claim the largest size an entry can state.
INSTANTIATE_TEST_SUITE_P(
    Payload, IconRefused,
    ::testing::Values(
        BadCase{"png_larger_than_entry", WithLargestPayload(EncodePng(33, 32, Pattern(33, 32, 1)))},
        BadCase{"png_smaller_than_entry", WithLargestPayload(EncodePng(32, 32, Pattern(32, 32, 1)), 64)},
        BadCase{"png_declares_a_huge_size", WithLargestPayload(PngDeclaringHugeSize(), 0)},
        BadCase{"png_bad_crc", WithLargestPayload(PngWithCorruptCrc())},
        BadCase{"png_cut_short", WithLargestPayload(PngCutShort())},
        BadCase{"png_signature_only", WithLargestPayload({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})},
        BadCase{"neither_png_nor_bitmap", WithLargestPayload(Bytes(200, 0x5A))},
        BadCase{"bitmap_header_too_small", WithLargestPayload(BitmapWithHeaderField(0, 12))},
        BadCase{"bitmap_header_past_payload", WithLargestPayload(BitmapWithHeaderField(0, 1u << 30))},
        BadCase{"bitmap_width_mismatch", WithLargestPayload(BitmapWithHeaderField(4, 31))},
        BadCase{"bitmap_negative_width", WithLargestPayload(BitmapWithHeaderField(4, 0xFFFFFFE0u))},
        BadCase{"bitmap_height_not_doubled", WithLargestPayload(BitmapWithHeaderField(8, 32))},
        BadCase{"bitmap_top_down", WithLargestPayload(BitmapWithHeaderField(8, 0xFFFFFFC0u))},
        BadCase{"bitmap_24_bits", WithLargestPayload(BitmapWithU16(14, 24))},
        BadCase{"bitmap_two_planes", WithLargestPayload(BitmapWithU16(12, 2))},
        BadCase{"bitmap_compressed", WithLargestPayload(BitmapWithHeaderField(16, 3))},
        BadCase{"bitmap_pixels_cut_short", WithLargestPayload(BitmapCutShort())}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(IconDecode, EveryTruncationOfAFileIsRefused) {
  // The chosen 48-pixel image sits in the middle, so cuts within the last payload leave it whole.
  // Those prefixes must still be refused, because the last entry then runs past the end.
  const Bytes ico = BuildIcon({PngImage(16, 50), PngImage(48, 51), {32, 32, 32,
      EncodeBitmap(32, 32, Pattern(32, 32, 52), nullptr)}});
  IconImage image;
  ASSERT_TRUE(Decode(ico, &image));
  for (size_t size = 0; size < ico.size(); ++size) {
    // A copy of exactly the prefix, so reading past it is caught by the address sanitizer.
    const Bytes prefix(ico.begin(), ico.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(Decode(prefix, &image)) << "prefix of " << size << " bytes";
  }
}

// Each call passes one null pointer and keeps the other arguments valid, so a refusal can be
// traced to that pointer.
TEST(IconDecode, NullArgumentsAreRefused) {
  const Bytes ico = Valid();
  IconImage image;
  EXPECT_FALSE(DecodeIconFile(nullptr, ico.size(), &image));
  EXPECT_FALSE(DecodeIconFile(ico.data(), ico.size(), nullptr));
}

// Random damage to a valid file never gets past the checks into a bad read or a wrong-sized
// result: whatever decodes is a consistent image of a size the directory allows.
TEST(IconDecode, DamagedFilesDecodeConsistentlyOrNotAtAll) {
  const Bytes original = BuildIcon(
      {PngImage(16, 60), {24, 24, 32, EncodeBitmap(24, 24, Pattern(24, 24, 61), nullptr)}});
  // A fixed seed makes the same damage on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes file = original;
    // One to four bytes are overwritten per round. The directory of this two-image file ends at 6
    // + 2 * 16 = 38, which is the bound used for the first kind of position below.
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) {
      // Damage the directory more often than the payloads: that is where the bounds come from.
      const size_t at = (rng() % 2 == 0) ? rng() % 38 : rng() % file.size();
      // The random value can equal the old one, and positions can repeat, so a round may change
      // fewer bytes than flips says.
      file[at] = static_cast<uint8_t>(rng());
    }
    IconImage image;
    if (!Decode(file, &image)) continue;
    ++decoded;
    EXPECT_GE(image.width, 1u);
    EXPECT_LE(image.width, 256u);
    EXPECT_GE(image.height, 1u);
    EXPECT_LE(image.height, 256u);
    // The buffer must match the reported size exactly, at four bytes per pixel, or a caller that
    // trusts width and height would read past its end.
    EXPECT_EQ(image.rgba.size(), size_t{image.width} * image.height * 4);
  }
  // Damage to payload pixels leaves files decodable, so some rounds must succeed.
  EXPECT_GT(decoded, 0);
}

}  // namespace
