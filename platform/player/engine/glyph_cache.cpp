// The engine's glyph drawing (player/engine/glyph_cache.h) over FreeType.
#include "player/engine/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "player/engine/rendering.h"

namespace engine {

namespace {

// The font's height above the baseline, in ems, where the first line's baseline sits below the
// block's top.
constexpr float kAscent = 0.8f;
// Glyph sizes below this many pixels are not drawn (nothing of them could be read).
constexpr float kSmallestEm = 2.0f;
// And above this: a text scaled past the frame is clipped anyway.
constexpr float kLargestEm = 2048.0f;

// The code points of a UTF-8 text; a byte that starts no valid sequence stands for itself.
std::vector<uint32_t> CodePoints(std::string_view text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && b < 0xC0) extra = 0;
    uint32_t cp = extra == 0 ? b : (b & (0x3Fu >> extra));
    bool valid = i + extra < text.size();
    for (size_t k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (!valid) {
      out.push_back(b);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// At most this many glyphs are kept rendered; past it the kept ones are let go and rendered
// again as they are drawn (a text whose size changes every frame makes new ones each frame).
constexpr size_t kMostKeptGlyphs = 4096;

}  // namespace

struct GlyphCache::Faces {
  std::map<std::string, std::filesystem::path> found;  // by the folders and the name asked
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> open;  // a null face: the file could not be read

  // A glyph as FreeType gave it at one size: its advance as measured (loaded without its
  // bitmap; 0 when that load failed) and, when it rendered, its bitmap and placement.
  struct Glyph {
    float measured = 0.0f;
    bool rendered = false;
    FT_Pos advance = 0;
    FT_Int left = 0, top = 0;
    unsigned int rows = 0, width = 0;
    std::vector<unsigned char> coverage;  // rows of `width` bytes, the top one first
  };
  // A face at one pixel size: whether the size could be set, and its glyphs by code point.
  struct Size {
    bool set = false;
    std::map<uint32_t, Glyph> glyphs;
  };
  std::map<std::pair<FT_Face, FT_UInt>, Size> sizes;
  size_t kept = 0;  // glyphs kept over every size

  // The face at the pixel size: set on FreeType when first asked for (the sizes of a face
  // share FreeType's one current size, which Load sets again before it renders).
  Size& SizeOf(FT_Face face, FT_UInt pixels) {
    auto [it, added] = sizes.try_emplace({face, pixels});
    if (added) it->second.set = FT_Set_Pixel_Sizes(face, 0, pixels) == 0;
    return it->second;
  }
  const Glyph& Load(FT_Face face, FT_UInt pixels, Size& size, uint32_t cp) {
    if (auto it = size.glyphs.find(cp); it != size.glyphs.end()) return it->second;
    if (kept >= kMostKeptGlyphs) {
      for (auto& [key, other] : sizes) other.glyphs.clear();
      kept = 0;
    }
    Glyph glyph;
    FT_Set_Pixel_Sizes(face, 0, pixels);
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) {
      glyph.measured = static_cast<float>(face->glyph->advance.x) / 64.0f;
    }
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      glyph.rendered = true;
      glyph.advance = g->advance.x;
      glyph.left = g->bitmap_left;
      glyph.top = g->bitmap_top;
      glyph.rows = bm.rows;
      glyph.width = bm.width;
      glyph.coverage.resize(size_t{bm.rows} * bm.width);
      for (unsigned int row = 0; row < bm.rows; ++row) {
        const unsigned char* in_row = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        std::copy(in_row, in_row + bm.width, glyph.coverage.begin() + size_t{row} * bm.width);
      }
    }
    ++kept;
    return size.glyphs.emplace(cp, std::move(glyph)).first->second;
  }

  ~Faces() {
    for (auto& [path, face] : open) {
      if (face) FT_Done_Face(face);
    }
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Get(const std::filesystem::path& file) {
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    if (!library) return nullptr;
    const std::string key = file.string();
    if (auto it = open.find(key); it != open.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, key.c_str(), 0, &face) != 0) face = nullptr;
    open.emplace(key, face);
    return face;
  }
};

GlyphCache::GlyphCache() : faces_(std::make_unique<Faces>()) {}
GlyphCache::~GlyphCache() = default;

std::filesystem::path GlyphCache::FindFile(const std::vector<std::filesystem::path>& folders,
                                           const std::string& name) {
  std::string key;
  for (const std::filesystem::path& folder : folders) key += folder.string() + '\n';
  key += name;
  if (auto it = faces_->found.find(key); it != faces_->found.end()) return it->second;
  std::filesystem::path file;
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    if (folder.empty()) continue;
    if (std::filesystem::is_regular_file(folder / name, ec)) {
      file = folder / name;
      break;
    }
  }
  faces_->found.emplace(std::move(key), file);
  return file;
}

bool GlyphCache::Draw(const std::filesystem::path& font_file, std::string_view text,
                      const Placement& at, const Rect& clip, Color colour, Framebuffer& into) {
  FT_Face face = faces_->Get(font_file);
  if (!face) return false;
  if (!(at.em_pixels >= kSmallestEm) || text.empty()) return true;
  const float em = std::min(at.em_pixels, kLargestEm);
  const auto pixels = static_cast<FT_UInt>(std::lround(em));
  Faces::Size& size = faces_->SizeOf(face, pixels);
  if (!size.set) return false;

  // The lines and their widths (the sum of the glyphs' advances).
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t cp : CodePoints(text)) {
    if (cp == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(cp);
    }
  }
  const float line_height = em * at.line_spacing;
  const float block_height = line_height * static_cast<float>(lines.size());
  const float top = at.y + block_height * 0.5f * static_cast<float>(at.row);

  const float x0 = std::max(clip.x, 0.0f), y0 = std::max(clip.y, 0.0f);
  const float x1 = std::min(clip.x + clip.width, static_cast<float>(into.width));
  const float y1 = std::min(clip.y + clip.height, static_cast<float>(into.height));
  const float a = std::clamp(colour.a, 0.0f, 1.0f);
  const float rgb[3] = {std::clamp(colour.r, 0.0f, 1.0f) * 255.0f,
                        std::clamp(colour.g, 0.0f, 1.0f) * 255.0f,
                        std::clamp(colour.b, 0.0f, 1.0f) * 255.0f};
  for (size_t li = 0; li < lines.size(); ++li) {
    float width = 0.0f;
    for (uint32_t cp : lines[li]) width += faces_->Load(face, pixels, size, cp).measured;
    float pen = at.x - width * 0.5f * static_cast<float>(at.column);
    const float baseline = top - line_height * static_cast<float>(li) - em * kAscent;
    for (uint32_t cp : lines[li]) {
      const Faces::Glyph& g = faces_->Load(face, pixels, size, cp);
      if (!g.rendered) continue;
      const float left = pen + static_cast<float>(g.left);
      const float glyph_top = baseline + static_cast<float>(g.top);
      for (unsigned int row = 0; row < g.rows; ++row) {
        // Pixel rows counted from the bottom: the glyph's row 0 is its top.
        const float py = glyph_top - static_cast<float>(row) - 1.0f;
        if (py < y0 || py >= y1) continue;
        const auto iy = static_cast<uint32_t>(py);
        uint8_t* out_row = into.pixels.data() + size_t{into.height - 1 - iy} * into.width * 4;
        const unsigned char* in_row = g.coverage.data() + size_t{row} * g.width;
        for (unsigned int col = 0; col < g.width; ++col) {
          const float px = left + static_cast<float>(col);
          if (px < x0 || px >= x1) continue;
          const float cover = a * static_cast<float>(in_row[col]) / 255.0f;
          if (cover <= 0.0f) continue;
          uint8_t* p = out_row + size_t{static_cast<uint32_t>(px)} * 4;
          for (int k = 0; k < 3; ++k) {
            p[k] = static_cast<uint8_t>(std::lround(rgb[k] * cover + p[k] * (1.0f - cover)));
          }
          p[3] = 0xFF;
        }
      }
      pen += static_cast<float>(g.advance) / 64.0f;
    }
  }
  return true;
}

}  // namespace engine
