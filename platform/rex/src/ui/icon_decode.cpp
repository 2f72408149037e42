// Icon file decoding. An icon file is a directory (ICONDIR, then one 16-byte ICONDIRENTRY per
// image) followed by the images, each either a complete PNG file or a headerless bitmap (a
// BITMAPINFOHEADER, the colour pixels bottom-up, then a 1-bit transparency mask). Every offset
// and length comes from the file, so each is checked against the data before it is used.

#include "rex/ui/icon_decode.h"

#include <png.h>

#include <cstring>
#include <optional>

namespace rex::ui {
namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint16_t kTypeIcon = 1;
constexpr size_t kBitmapHeaderSize = 40;
constexpr uint32_t kBitmapCompressionRgb = 0;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

struct Entry {
  uint32_t width = 0;   // 1..256
  uint32_t height = 0;  // 1..256
  uint16_t bit_count = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Whether a is preferred over b: more pixels, then the deeper colour depth.
bool Preferred(const Entry& a, const Entry& b) {
  const uint32_t area_a = a.width * a.height;
  const uint32_t area_b = b.width * b.height;
  if (area_a != area_b) return area_a > area_b;
  return a.bit_count > b.bit_count;
}

bool DecodePng(const Entry& entry, IconImage* out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, entry.data, entry.size)) {
    png_image_free(&image);
    return false;
  }
  // The directory bounds the dimensions (at most 256), which also bounds the buffer below.
  if (image.width != entry.width || image.height != entry.height) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!ok) return false;
  out->width = entry.width;
  out->height = entry.height;
  out->rgba = std::move(rgba);
  return true;
}

// 32 bits per pixel, uncompressed: BGRA rows bottom-up. The header's height counts the colour
// rows and the mask rows together, so it is twice the image height.
bool DecodeBitmap(const Entry& entry, IconImage* out) {
  if (entry.size < kBitmapHeaderSize) return false;
  const uint8_t* p = entry.data;
  const uint32_t header_size = ReadU32(p);
  const int32_t width = ReadI32(p + 4);
  const int32_t height = ReadI32(p + 8);
  const uint16_t planes = ReadU16(p + 12);
  const uint16_t bit_count = ReadU16(p + 14);
  const uint32_t compression = ReadU32(p + 16);
  if (header_size < kBitmapHeaderSize || header_size > entry.size) return false;
  if (width <= 0 || height <= 0) return false;
  if (static_cast<uint32_t>(width) != entry.width ||
      static_cast<uint32_t>(height) != 2 * entry.height) {
    return false;
  }
  if (planes != 1 || bit_count != 32 || compression != kBitmapCompressionRgb) return false;

  const size_t w = entry.width;
  const size_t h = entry.height;
  const size_t row_bytes = w * 4;
  const size_t available = entry.size - header_size;
  if (available / row_bytes < h) return false;
  const uint8_t* pixels = p + header_size;
  const size_t mask_stride = (w + 31) / 32 * 4;
  const size_t after_pixels = available - row_bytes * h;
  const uint8_t* mask = after_pixels / mask_stride >= h ? pixels + row_bytes * h : nullptr;

  std::vector<uint8_t> rgba(w * h * 4);
  bool any_alpha = false;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* src = pixels + (h - 1 - y) * row_bytes;
    uint8_t* dst = &rgba[y * row_bytes];
    for (size_t x = 0; x < w; ++x) {
      dst[x * 4 + 0] = src[x * 4 + 2];
      dst[x * 4 + 1] = src[x * 4 + 1];
      dst[x * 4 + 2] = src[x * 4 + 0];
      dst[x * 4 + 3] = src[x * 4 + 3];
      any_alpha |= src[x * 4 + 3] != 0;
    }
  }
  // Old icons leave the alpha bytes at zero and mark transparency in the mask only (a set bit is
  // a transparent pixel); without a mask such an image is opaque.
  if (!any_alpha) {
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* mask_row = mask ? mask + (h - 1 - y) * mask_stride : nullptr;
      for (size_t x = 0; x < w; ++x) {
        const bool transparent = mask_row && (mask_row[x / 8] & (0x80 >> (x % 8))) != 0;
        rgba[(y * w + x) * 4 + 3] = transparent ? 0 : 255;
      }
    }
  }
  out->width = entry.width;
  out->height = entry.height;
  out->rgba = std::move(rgba);
  return true;
}

}  // namespace

bool DecodeIconFile(const uint8_t* data, size_t size, IconImage* out) {
  if (!data || !out || size < kDirectorySize) return false;
  if (ReadU16(data) != 0 || ReadU16(data + 2) != kTypeIcon) return false;
  const size_t count = ReadU16(data + 4);
  if (count == 0) return false;
  const size_t directory_end = kDirectorySize + count * kEntrySize;
  if (directory_end > size) return false;

  std::optional<Entry> best;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + kDirectorySize + i * kEntrySize;
    Entry entry;
    entry.width = e[0] == 0 ? 256 : e[0];
    entry.height = e[1] == 0 ? 256 : e[1];
    entry.bit_count = ReadU16(e + 6);
    const size_t image_size = ReadU32(e + 8);
    const size_t image_offset = ReadU32(e + 12);
    if (image_size == 0 || image_offset < directory_end || image_offset > size ||
        image_size > size - image_offset) {
      return false;
    }
    entry.data = data + image_offset;
    entry.size = image_size;
    if (!best || Preferred(entry, *best)) best = entry;
  }

  IconImage image;
  const bool is_png = best->size >= sizeof(kPngSignature) &&
                      std::memcmp(best->data, kPngSignature, sizeof(kPngSignature)) == 0;
  if (!(is_png ? DecodePng(*best, &image) : DecodeBitmap(*best, &image))) return false;
  *out = std::move(image);
  return true;
}

}  // namespace rex::ui
