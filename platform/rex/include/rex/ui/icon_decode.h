// Decoding of Windows icon files (.ico) into a plain RGBA image, for window icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rex::ui {

struct IconImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, straight alpha
};

// Parses an icon file held in memory and decodes its largest image (by pixel count; at equal size
// the deeper colour depth, then the earlier entry). Images may be PNG-compressed or 32-bit
// uncompressed bitmaps. The whole directory is checked first: a bad header, a directory entry or
// image that does not fit in the data, or an image overlapping the directory makes the call fail,
// as does a chosen image that does not decode or whose own size differs from its directory entry
// (a smaller image is not tried instead). Returns false, leaving *out untouched, on any failure;
// never reads outside [data, data + size).
bool DecodeIconFile(const uint8_t* data, size_t size, IconImage* out);

}  // namespace rex::ui
