// The font files the engine's texts draw with, opened once each, and the drawing of a text's
// glyphs into a frame (FreeType does the rasterising).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/engine/engine_math.h"

namespace engine {

struct Framebuffer;

class GlyphCache {
 public:
  GlyphCache();
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // How a text block sits on its anchor point: column 0 left, 1 centre, 2 right; row 0 upper,
  // 1 middle, 2 lower.
  struct Placement {
    float x = 0, y = 0;     // the anchor point in pixels (y from the bottom)
    float em_pixels = 0;    // the height of one em in pixels
    float line_spacing = 1; // lines are one em times this apart
    int32_t column = 0, row = 0;
  };

  // The first of the folders that holds a file of the name, joined with it; empty when none does.
  // Each answer is kept, so that the files are looked for once and not at every draw.
  std::filesystem::path FindFile(const std::vector<std::filesystem::path>& folders,
                                 const std::string& name);

  // Draws the UTF-8 text ('\n' starts a line) with the font file's glyphs, blended over the
  // frame in the colour (its alpha times each glyph's coverage), clipped to `clip` (pixels, y from
  // the bottom) and the frame. False when the font file cannot be read (nothing is drawn).
  bool Draw(const std::filesystem::path& font_file, std::string_view text, const Placement& at,
            const Rect& clip, Color colour, Framebuffer& into);

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
};

}  // namespace engine
