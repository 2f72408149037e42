// The text component (player/engine/text.h): its kind and its layout.
#include "player/engine/text.h"

#include <algorithm>
#include <string>

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"
#include "player/engine/glyph_cache.h"
#include "rex/logging.h"

namespace engine {

namespace {

// Scene data gives the anchor by the engine's number; only the nine known values are taken.
ComponentProperty AnchorProperty() {
  ComponentProperty p;
  // The upper bound is read from kLowerRight, so the enum's last value and the "0 to 8" of the
  // message have to change together. Both ends count: 0 and 8 pass, -1 and 9 are refused.
  p.name = "anchor";
  p.type = PropertyType::kInt;
  p.check = [](const PropertyValue& v) {
    const int32_t anchor = std::get<int32_t>(v);
    return anchor >= 0 && anchor <= static_cast<int32_t>(TextAnchor::kLowerRight)
               ? std::string()
               : std::string("an anchor is 0 to 8");
  };
  // The casts here test nothing: they rely on the value being an int32_t that the check above has
  // accepted, and on the component being a TextMesh.
  p.set = [](Engine&, Component& c, const PropertyValue& v) {
    static_cast<TextMesh&>(c).anchor = static_cast<TextAnchor>(std::get<int32_t>(v));
  };
  return p;
}

// A text component: made with its defaults, copied whole by Instantiate, nothing to do when it
// goes.
const ComponentKind& kTextMeshKind = RegisterComponentKind<TextMesh>({
    .name = "TextMesh",
    .class_name = class_name::kTextMesh,
    .properties =
        {
            Field("text", &TextMesh::text),
            Field("color", &TextMesh::color),
            Field("font_size", &TextMesh::font_size),
            Field("character_size", &TextMesh::character_size),
            Field("line_spacing", &TextMesh::line_spacing),
            AnchorProperty(),
            ReferenceField("font", &TextMesh::font, class_name::kFont),
        },
});

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test has to come first: for a shorter text the unsigned subtraction would wrap round
  // and substr would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Accepts a bare file name only. Slashes, backslashes, colons and spaces are outside the allowed
// characters, and a leading dot is refused, so a name cannot lead out of the font folders. The
// ending is compared by case: "a.ttf" passes, "a.TTF" does not.
bool IsFontFileName(std::string_view file) {
  if (file.empty() || file.front() == '.') return false;
  for (char c : file) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return EndsWith(file, ".ttf") || EndsWith(file, ".otf");
}

Text::Text(Engine& engine) : engine_(engine), glyphs_(std::make_unique<GlyphCache>()) {}
Text::~Text() = default;

TextMesh* Text::Add(GameObject* go) {
  if (!go) return nullptr;
  return static_cast<TextMesh*>(engine_.scene().AddComponent(go, kTextMeshKind));
}

const TextMesh* Text::TextOf(const GameObject* go) const {
  if (!go) return nullptr;
  for (const Component* c : go->components) {
    // A component waiting to be destroyed is passed over, so a text added in its place is found at
    // once.
    if (const auto* text = dynamic_cast<const TextMesh*>(c); text && !text->destroy_pending) {
      return text;
    }
  }
  return nullptr;
}

// The em grows with both sizes: at twice kDefaultFontSize and a character_size of 0.5 it is 1. A
// font_size of zero or less counts as the default.
float Text::EmOf(const TextMesh& text) {
  const float size = text.font_size > 0 ? static_cast<float>(text.font_size) : kDefaultFontSize;
  return text.character_size * size / static_cast<float>(kDefaultFontSize);
}

// An estimate from character counts alone; no font is opened, and every character is taken to be
// kGlyphAdvance wide. "ab\ncde" measures 3 characters by 2 lines.
Bounds Text::LocalBounds(const TextMesh& text) {
  // The longest line (in characters) and the number of lines.
  size_t longest = 0, current = 0, lines = 1;
  for (char c : text.text) {
    if (c == '\n') {
      ++lines;
      current = 0;
      continue;
    }
    // Continuation bytes of a multi-byte character take no room of their own.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++current);
  }
  const float em = EmOf(text);
  const float width = static_cast<float>(longest) * kGlyphAdvance * em;
  // The line count starts at 1, so an empty text needs its own case to get no height. A closing
  // newline does count: "a\n" is two lines high.
  const float height = text.text.empty() ? 0.0f
                                         : static_cast<float>(lines) * kLineHeight * em *
                                               text.line_spacing;
  const int32_t anchor = static_cast<int32_t>(text.anchor);
  const int32_t column = anchor % 3;  // 0 left, 1 centre, 2 right
  const int32_t row = anchor / 3;     // 0 upper, 1 middle, 2 lower
  Bounds b;
  // The anchor point is the local origin and the box is shifted about it. Anchor 5 is column 2,
  // row 1: the centre lies half a width to the left, at height 0, so the text ends at the origin.
  b.center = {width * 0.5f * static_cast<float>(1 - column),
              height * 0.5f * static_cast<float>(row - 1), 0.0f};
  b.extents = {width * 0.5f, height * 0.5f, 0.0f};
  return b;
}

// The file name is stored as given; FontFileOf tests it each time the font is used.
Font* Text::CreateFont(std::string name, std::string file) {
  auto* font = engine_.scene().Make<Font>(RequireClass(class_name::kFont));
  font->name = std::move(name);
  font->file = std::move(file);
  return font;
}

std::filesystem::path Text::FontFileOf(const TextMesh& text) const {
  std::vector<std::string> names;
  // The cast gives null when the reference finds nothing or an object of another class; the text
  // then falls back to the built-in font.
  if (const auto* font = dynamic_cast<const Font*>(engine_.scene().Find(text.font));
      font && IsFontFileName(font->file)) {
    names.push_back(font->file);
  }
  names.emplace_back(kBuiltInFontFile);
  const std::vector<std::filesystem::path> folders = {engine_.scenes().data_folder() / kFontFolder,
                                                      kSystemFontFolder};
  // Names are the outer loop, so the text's own font wins over the built-in one whichever folder
  // holds it.
  for (const std::string& name : names) {
    if (std::filesystem::path file = glyphs_->FindFile(folders, name); !file.empty()) return file;
  }
  return {};
}

void Text::Draw(const TextMesh& text, Framebuffer& into, float x, float y, float em_pixels,
                const Rect& clip, Color colour) {
  const std::filesystem::path file = FontFileOf(text);
  const int32_t anchor = static_cast<int32_t>(text.anchor);
  GlyphCache::Placement at;
  at.x = x;
  at.y = y;
  at.em_pixels = em_pixels;
  at.line_spacing = text.line_spacing;
  at.column = anchor % 3;
  at.row = anchor / 3;
  if (file.empty() || !glyphs_->Draw(file, text.text, at, clip, colour, into)) {
    // The insert succeeds only the first time a path is seen, so a font that fails on every draw
    // is logged once.
    if (warned_fonts_.insert(file.string()).second) {
      REX_LOG_WARN(EngineLogCategory(), "Text: no font to draw with ({}): texts draw no glyphs",
                   file.empty() ? std::string(kBuiltInFontFile) : file.string());
    }
  }
}

}  // namespace engine
