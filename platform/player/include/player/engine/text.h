// The engine's text: the text component and its layout.
//
// A TextMesh is a component that lays one text out in its object's local x-y plane: monospaced
// glyphs of kGlyphAdvance ems, lines of kLineHeight ems times the line spacing, one em being the
// character size times the font size over kDefaultFontSize (font size 0 is the default size). The
// anchor says which point of the text block sits at the object's origin. The renderer on the same
// object draws the text: its bounds are the text block's (Rendering::WorldBounds).
//
// A Font names a font file. Scene data gives fonts by a bare file name, looked for in the game
// data's "Fonts" folder and then among the system's fonts; a text without a font, or whose font
// file is not found, draws with the built-in font (kBuiltInFontFile). Glyphs reach pixels only
// when a frame's pixels are wanted (presented, captured or read).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "player/engine/objects.h"

namespace engine {

namespace class_name {
inline constexpr const char* kTextMesh = "UnityEngine.TextMesh";
inline constexpr const char* kFont = "UnityEngine.Font";
}  // namespace class_name

// The font texts draw with when they name none, and the system folder searched after the game
// data's own "Fonts" folder.
inline constexpr const char* kBuiltInFontFile = "DejaVuSans.ttf";
inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kFontFolder = "Fonts";

// Where the text block sits relative to its object's origin (the engine's numbering).
enum class TextAnchor : int32_t {
  kUpperLeft = 0,
  kUpperCenter = 1,
  kUpperRight = 2,
  kMiddleLeft = 3,
  kMiddleCenter = 4,
  kMiddleRight = 5,
  kLowerLeft = 6,
  kLowerCenter = 7,
  kLowerRight = 8,
};

inline constexpr int32_t kDefaultFontSize = 13;
inline constexpr float kGlyphAdvance = 0.6f;  // ems per character
inline constexpr float kLineHeight = 1.0f;    // ems per line

struct ENGINE_API TextMesh : Component {
  static constexpr const char* kClassName = class_name::kTextMesh;
  std::string text;
  Color color{1, 1, 1, 1};
  int32_t font_size = 0;  // 0: the font's default size
  float character_size = 1.0f;
  float line_spacing = 1.0f;
  TextAnchor anchor = TextAnchor::kUpperLeft;
  uint32_t font = 0;  // the font object's wrapper (null: the built-in font)
};

struct ENGINE_API Font : SceneObject {
  static constexpr const char* kClassName = class_name::kFont;
  std::string name;
  std::string file;  // a bare file name: no folder, a ".ttf" or ".otf" ending
};

// True for a name a font may give as its file: letters, digits, '.', '_' and '-' only, not
// starting with '.', ending in ".ttf" or ".otf". Nothing else can reach the file system.
ENGINE_API bool IsFontFileName(std::string_view file);

struct Framebuffer;
struct Rect;
class GlyphCache;
class Engine;

class ENGINE_API Text {
 public:
  explicit Text(Engine& engine);
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // A text component on the object.
  TextMesh* Add(GameObject* go);
  // The object's first text that is not being destroyed; null when it has none.
  const TextMesh* TextOf(const GameObject* go) const;
  // One em of the text, in its object's local units.
  static float EmOf(const TextMesh& text);
  // The local box of a text block (depth 0), by its anchor.
  static Bounds LocalBounds(const TextMesh& text);

  // A font object for the file (a name IsFontFileName accepts; the caller checks).
  Font* CreateFont(std::string name, std::string file);
  // The font file a text draws with: its font's file where it is found (the game data's folder
  // first, then the system's), else the built-in font's; empty when none is found.
  std::filesystem::path FontFileOf(const TextMesh& text) const;
  // Draws the text's glyphs into the frame: the object's origin at (x, y) in pixels (y from the
  // bottom), one em `em_pixels` high, clipped to `clip`, in the colour. A font file that cannot
  // be read draws nothing (with one warning per file).
  void Draw(const TextMesh& text, Framebuffer& into, float x, float y, float em_pixels,
            const Rect& clip, Color colour);

 private:
  Engine& engine_;
  std::unique_ptr<GlyphCache> glyphs_;
  std::set<std::string> warned_fonts_;  // the font files a warning was written for
};

}  // namespace engine
