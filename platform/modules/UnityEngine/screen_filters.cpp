// What the first-pass effects library's screen filters use: destroy at once, a material's
// unnamed colour, a texture's size and texel size, the translation-rotation-scale matrix and the
// multi-tap blit.
#include <cmath>

#include "player/managed/exception.h"
#include "script/abi.h"
#include "script/guest.h"
#include "unity_engine.h"

void Object_DestroyImmediate(Frame& f, uint32_t object) {
  Current().scene().DestroyImmediate(object, &f.ctx());
}

void Material_set_color(Frame&, uint32_t self, Colour value) {
  NeedMaterial(self).colors["_Color"] = FromGuest(value);
}

int32_t Texture_get_width(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedRenderTexture(self).width);
}

int32_t Texture_get_height(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedRenderTexture(self).height);
}

// A texture of no pixels reports a texel size of 0 on that side.
Vector2 Texture_get_texelSize(Frame&, uint32_t self) {
  const engine::RenderTexture& t = NeedRenderTexture(self);
  const float x = t.width ? 1.0f / static_cast<float>(t.width) : 0.0f;
  float y = t.height ? 1.0f / static_cast<float>(t.height) : 0.0f;
  if (t.rows_top_down) y = -y;
  return {x, y};
}

Matrix4x4 Matrix4x4_TRS(Frame&, Vector3 position, Quaternion rotation, Vector3 scale) {
  return ToGuest(engine::Mat4::TRS(FromGuest(position), FromGuest(rotation), FromGuest(scale)));
}

void Graphics_BlitMultiTap(Frame&, uint32_t source, uint32_t destination, uint32_t material,
                           uint32_t offsets) {
  const engine::Material& m = NeedMaterial(material);
  if (!offsets) managed::ThrowNullReference();
  const int32_t count = script::Load<int32_t>(offsets + 12);
  std::vector<std::array<float, 2>> taps;
  for (int32_t i = 0; i < count; ++i) {
    const Vector2 v = script::abi::ReadValue<Vector2>(offsets + 16 + 8 * static_cast<uint32_t>(i));
    taps.push_back({v.x, v.y});
  }
  Current().render().BlitMultiTap(TextureOrNull(source), TextureOrNull(destination), m,
                                  std::move(taps));
}

