// The engine's text component and renderer bounds (player/engine/text.h).
#include "player/engine/text.h"

#include <algorithm>
#include <cmath>

#include "player/managed/class.h"

namespace engine {

TextMesh* Engine::AddTextMesh(GameObject* go) {
  if (!go) return nullptr;
  auto* t = Make<TextMesh>(ObjectKind::kText, managed::FindClass(class_name::kTextMesh));
  Attach(go, t);
  return t;
}

Bounds TextLocalBounds(const TextMesh& text) {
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
  const float size = text.font_size > 0 ? static_cast<float>(text.font_size) : kDefaultFontSize;
  const float em = text.character_size * size / static_cast<float>(kDefaultFontSize);
  const float width = static_cast<float>(longest) * kGlyphAdvance * em;
  const float height = text.text.empty() ? 0.0f
                                         : static_cast<float>(lines) * kLineHeight * em *
                                               text.line_spacing;
  const int32_t anchor = static_cast<int32_t>(text.anchor);
  const int32_t column = anchor % 3;  // 0 left, 1 centre, 2 right
  const int32_t row = anchor / 3;     // 0 upper, 1 middle, 2 lower
  Bounds b;
  b.center = {width * 0.5f * static_cast<float>(1 - column),
              height * 0.5f * static_cast<float>(row - 1), 0.0f};
  b.extents = {width * 0.5f, height * 0.5f, 0.0f};
  return b;
}

Bounds Engine::WorldBounds(const Renderer* renderer) const {
  if (!renderer || !renderer->game_object) return {};
  const GameObject* go = renderer->game_object;
  Bounds local{renderer->mesh_center, renderer->mesh_size * 0.5f};
  for (const Component* c : go->components) {
    if (const auto* text = dynamic_cast<const TextMesh*>(c); text && !text->destroy_pending) {
      local = TextLocalBounds(*text);
      break;
    }
  }
  const Transform* t = go->transform;
  const Quat rotation = WorldRotation(t);
  const Vec3 scale = WorldScale(t);
  // The box around the scaled, rotated local box: each world half-size is the sum of the
  // rotated local half-axes' absolute components.
  const Vec3 half = local.extents * scale;
  const Vec3 ax = rotation.Rotate({half.x, 0, 0});
  const Vec3 ay = rotation.Rotate({0, half.y, 0});
  const Vec3 az = rotation.Rotate({0, 0, half.z});
  Bounds world;
  world.center = WorldPosition(t) + rotation.Rotate(local.center * scale);
  world.extents = {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                   std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                   std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
  return world;
}

}  // namespace engine
