// What the first-pass library's image effects use: 2D textures made on an allocated object, their
// wrap mode, texels written apart until applied, and the three-component colour.
#include <algorithm>
#include <cmath>

#include "player/managed/exception.h"
#include "script/abi.h"
#include "script/guest.h"
#include "unity_engine.h"

namespace {

// Writes texels in two stages: setting one only queues its place and colour on the texture, and
// applying turns the queue into bytes of the surface and then empties it. Until the apply, the
// surface keeps its old bytes. The constructor attaches the engine's texture to a wrapper script
// code already holds, which the other texture calls then resolve through this look-up.
engine::Texture2D& NeedTexture2D(uint32_t wrapper) {
  if (!wrapper) managed::ThrowNullReference();
  auto* t = Current().scene().FindAs<engine::Texture2D>(wrapper);
  if (!t) managed::ThrowNullReference();
  return *t;
}

// Rounds to the nearest byte: 0.5 gives 127.5 and so 128. The clamp makes 1.2 count as 1 and give
// 255; without it the result would not fit the byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void Texture2D_ctor(Frame&, uint32_t self, int32_t width, int32_t height, int32_t format,
                    bool mipmaps) {
  if (!self) managed::ThrowNullReference();
  // Tested before the casts below, which would turn a negative side into a huge one.
  if (width < 0 || height < 0) managed::Throw(managed::ExceptionKind::kArgument);
  if (Current().scene().IsAlive(self)) return;  // constructed already
  auto* t = Current().scene().MakeOn<engine::Texture2D>(self);
  t->surface.Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  t->format = format;
  t->mipmaps = mipmaps;
}

void Texture_set_wrapMode(Frame&, uint32_t self, int32_t mode) { NeedTexture2D(self).wrap_mode = mode; }

void Texture2D_SetPixel(Frame&, uint32_t self, int32_t x, int32_t y, Colour colour) {
  engine::Texture2D& t = NeedTexture2D(self);
  // Negative places are dropped now, as the unsigned fields of the queue cannot hold them; places
  // past the far edges are dropped by the apply.
  if (x < 0 || y < 0) return;
  t.pending.push_back({static_cast<uint32_t>(x), static_cast<uint32_t>(y), FromGuest(colour)});
}

void Texture2D_Apply(Frame&, uint32_t self) {
  engine::Texture2D& t = NeedTexture2D(self);
  for (const engine::Texture2D::Texel& texel : t.pending) {
    if (texel.x >= t.surface.width || texel.y >= t.surface.height) continue;
    // Four bytes a texel, row after row: in a texture 8 wide, texel (3, 2) starts at (2 * 8 + 3) *
    // 4 = 76. The widening keeps the product from overflowing 32 bits.
    const size_t at = (static_cast<size_t>(texel.y) * t.surface.width + texel.x) * 4;
    t.surface.pixels[at] = Byte(texel.colour.r);
    t.surface.pixels[at + 1] = Byte(texel.colour.g);
    t.surface.pixels[at + 2] = Byte(texel.colour.b);
    t.surface.pixels[at + 3] = Byte(texel.colour.a);
  }
  // Left in the queue, these texels would be written again by the next apply.
  t.pending.clear();
}

void Color_ctor3(Frame&, uint32_t self, float r, float g, float b) {
  if (!self) managed::ThrowNullReference();
  *gref<Colour>(self) = Colour{r, g, b, 1.0f};
}
