// The engine's text: the text component and its layout.
//
// A TextMesh is a component that lays one text out in its object's local x-y plane: monospaced
// glyphs of kGlyphAdvance ems, lines of kLineHeight ems times the line spacing, one em being the
// character size times the font size over kDefaultFontSize (font size 0 is the default size). The
// anchor says which point of the text block sits at the object's origin. The renderer on the same
// object draws the text: its bounds are the text block's (Rendering::WorldBounds).
#pragma once

#include <cstdint>
#include <string>

#include "player/engine/objects.h"

namespace engine {

namespace class_name {
inline constexpr const char* kTextMesh = "UnityEngine.TextMesh";
}  // namespace class_name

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

class Engine;

class ENGINE_API Text {
 public:
  explicit Text(Engine& engine) : engine_(engine) {}
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  // A text component on the object.
  TextMesh* Add(GameObject* go);
  // The object's first text that is not being destroyed; null when it has none.
  const TextMesh* TextOf(const GameObject* go) const;
  // The local box of a text block (depth 0), by its anchor.
  static Bounds LocalBounds(const TextMesh& text);

 private:
  Engine& engine_;
};

}  // namespace engine
