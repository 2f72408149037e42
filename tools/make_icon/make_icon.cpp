// make_icon: draws the Zandrel application icon and writes it as a Windows .ico file.
//
// The emblem is drawn procedurally at every size (no scaling of a master bitmap), so each size
// gets crisp, anti-aliased edges: a rounded tile with an indigo-to-teal gradient, a soft gloss
// and a dark rim, and a gold "Z" with a drop shadow. Every image is 32-bit RGBA, PNG-compressed.
//
// Usage: make_icon <output.ico> [--png-dir <folder>]
//   --png-dir also writes each size as <folder>/zandrel_<size>.png (for looking at the art).
//
// The .ico layout: ICONDIR (6 bytes), one ICONDIRENTRY (16 bytes) per image, then the PNG
// payloads in the same order. All numbers little-endian; a width or height of 256 is stored as 0.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::array<uint32_t, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

struct Vec2 {
  double x, y;
};
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Color {
  double r, g, b;
};
Color Mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color FromHex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// Premultiplied RGBA accumulator for one pixel.
struct Pixel {
  double r = 0, g = 0, b = 0, a = 0;
  // Source-over compositing of a straight colour with the given alpha.
  void Over(Color c, double alpha) {
    r = c.r * alpha + r * (1.0 - alpha);
    g = c.g * alpha + g * (1.0 - alpha);
    b = c.b * alpha + b * (1.0 - alpha);
    a = alpha + a * (1.0 - alpha);
  }
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// Signed distance to a rounded box centred at the origin (half extents b, corner radius r).
double RoundBoxDistance(Vec2 p, Vec2 b, double r) {
  double qx = std::fabs(p.x) - b.x + r;
  double qy = std::fabs(p.y) - b.y + r;
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

// Signed distance to a simple polygon (negative inside).
template <size_t N>
double PolygonDistance(Vec2 p, const std::array<Vec2, N>& v) {
  double d = Dot(p - v[0], p - v[0]);
  double sign = 1.0;
  for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
    Vec2 e = v[j] - v[i];
    Vec2 w = p - v[i];
    Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y;
    bool c2 = p.y < v[j].y;
    bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

// The "Z" outline in unit coordinates (y down): top bar, diagonal, bottom bar.
constexpr std::array<Vec2, 10> kZOutline = {{
    {0.27, 0.25}, {0.73, 0.25}, {0.73, 0.37}, {0.43, 0.63}, {0.73, 0.63},
    {0.73, 0.75}, {0.27, 0.75}, {0.27, 0.63}, {0.57, 0.37}, {0.27, 0.37},
}};
constexpr double kZCornerRadius = 0.012;

// Draws the emblem at size x size pixels; returns straight (non-premultiplied) RGBA rows.
std::vector<uint8_t> DrawEmblem(uint32_t size) {
  const double px = 1.0 / size;  // one pixel in unit coordinates
  const Color tile_top_left = FromHex(0x5A3FD0);
  const Color tile_bottom_right = FromHex(0x139C8E);
  const Color rim = FromHex(0x120F33);
  const Color shadow = FromHex(0x0A0A1E);
  const Color z_top = FromHex(0xFFE27A);
  const Color z_bottom = FromHex(0xF39A32);
  const Color white = {1.0, 1.0, 1.0};

  // A soft shadow needs at least a pixel and a half of blur to read at the small sizes.
  const double shadow_soft = std::max(0.035, 1.5 * px);
  const Vec2 shadow_offset = {0.022, 0.032};
  const double rim_width = std::max(1.0, size / 48.0);  // in pixels

  std::vector<uint8_t> rgba(size_t{size} * size * 4);
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const Vec2 p = {(x + 0.5) * px, (y + 0.5) * px};
      Pixel out;

      // Tile: rounded square with a diagonal gradient, a gloss on its upper part and a dark rim.
      const double tile_d = RoundBoxDistance(p - Vec2{0.5, 0.5}, {0.47, 0.47}, 0.2);
      const double tile_a = Clamp01(0.5 - tile_d / px);
      if (tile_a > 0.0) {
        Color c = Mix(tile_top_left, tile_bottom_right, Clamp01((p.x + p.y) * 0.5));
        c = Mix(c, white, 0.16 * SmoothStep(0.58, 0.05, p.y));
        const double inner = -tile_d / px;  // pixels from the tile's edge, inwards
        c = Mix(c, rim, 0.55 * Clamp01(1.0 - (inner - 0.5) / rim_width));
        out.Over(c, tile_a);

        // Shadow of the Z, kept inside the tile.
        const double sd = PolygonDistance(p - shadow_offset, kZOutline) - kZCornerRadius;
        const double shadow_a = 0.45 * Clamp01(0.5 - sd / shadow_soft) * tile_a;
        out.Over(shadow, shadow_a);

        // The Z itself: a vertical gold gradient with a faint bright edge along its top.
        const double zd = PolygonDistance(p, kZOutline) - kZCornerRadius;
        const double z_a = Clamp01(0.5 - zd / px) * tile_a;
        if (z_a > 0.0) {
          Color z = Mix(z_top, z_bottom, SmoothStep(0.25, 0.75, p.y));
          const double edge = Clamp01(1.0 - (-zd / px) / std::max(1.0, size / 64.0));
          z = Mix(z, white, 0.25 * edge * SmoothStep(0.6, 0.2, p.y));
          out.Over(z, z_a);
        }
      }

      uint8_t* dst = &rgba[(size_t{y} * size + x) * 4];
      if (out.a > 0.0) {
        dst[0] = static_cast<uint8_t>(std::lround(Clamp01(out.r / out.a) * 255.0));
        dst[1] = static_cast<uint8_t>(std::lround(Clamp01(out.g / out.a) * 255.0));
        dst[2] = static_cast<uint8_t>(std::lround(Clamp01(out.b / out.a) * 255.0));
        dst[3] = static_cast<uint8_t>(std::lround(Clamp01(out.a) * 255.0));
      }
      // Fully transparent pixels stay 0,0,0,0.
    }
  }
  return rgba;
}

bool EncodePng(uint32_t size, const std::vector<uint8_t>& rgba, std::vector<uint8_t>* png) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = size;
  image.height = size;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: PNG size query failed: %s\n", image.message);
    return false;
  }
  png->resize(bytes);
  if (!png_image_write_to_memory(&image, png->data(), &bytes, 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: PNG encoding failed: %s\n", image.message);
    return false;
  }
  png->resize(bytes);
  return true;
}

void PutU16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

struct IconPart {
  uint32_t size;
  std::vector<uint8_t> png;
};

std::vector<uint8_t> BuildIco(const std::vector<IconPart>& parts) {
  constexpr uint32_t kDirSize = 6;
  constexpr uint32_t kEntrySize = 16;
  std::vector<uint8_t> ico;
  PutU16(&ico, 0);  // reserved
  PutU16(&ico, 1);  // type: icon
  PutU16(&ico, static_cast<uint16_t>(parts.size()));
  uint32_t offset = kDirSize + kEntrySize * static_cast<uint32_t>(parts.size());
  for (const IconPart& part : parts) {
    const uint8_t dim = part.size >= 256 ? 0 : static_cast<uint8_t>(part.size);
    ico.push_back(dim);  // width
    ico.push_back(dim);  // height
    ico.push_back(0);    // palette colours: none
    ico.push_back(0);    // reserved
    PutU16(&ico, 1);     // colour planes
    PutU16(&ico, 32);    // bits per pixel
    PutU32(&ico, static_cast<uint32_t>(part.png.size()));
    PutU32(&ico, offset);
    offset += static_cast<uint32_t>(part.png.size());
  }
  for (const IconPart& part : parts) ico.insert(ico.end(), part.png.begin(), part.png.end());
  return ico;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path output;
  std::filesystem::path png_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png-dir" && i + 1 < argc) {
      png_dir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
      output = arg;
    } else {
      output.clear();
      break;
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: make_icon <output.ico> [--png-dir <folder>]\n");
    return 2;
  }

  std::vector<IconPart> parts;
  for (uint32_t size : kIconSizes) {
    IconPart part{size, {}};
    if (!EncodePng(size, DrawEmblem(size), &part.png)) return 1;
    if (!png_dir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(png_dir, ec);
      if (!WriteFile(png_dir / ("zandrel_" + std::to_string(size) + ".png"), part.png)) return 1;
    }
    parts.push_back(std::move(part));
  }
  return WriteFile(output, BuildIco(parts)) ? 0 : 1;
}
