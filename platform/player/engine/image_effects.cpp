// Image effects (player/engine/rendering.h): shaders with CPU passes, materials made from a
// shader, blits, the platform's capabilities, and a camera's image drawn through the chain of
// its effects' render messages.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "rex/logging.h"

namespace engine {

namespace {

// The float of each byte (its value over 255), as a pass reads a texel's channel.
const std::array<float, 256> kUnit = [] {
  std::array<float, 256> unit{};
  for (size_t i = 0; i < unit.size(); ++i) unit[i] = static_cast<float>(i) / 255.0f;
  return unit;
}();

Color ColorAt(const uint8_t* texel) {
  return {kUnit[texel[0]], kUnit[texel[1]], kUnit[texel[2]], kUnit[texel[3]]};
}

bool Readable(const Framebuffer* fb) { return fb && fb->width != 0 && fb->height != 0; }

// The texel a coordinate falls in across `size` texels (at least one), clamped to the edges.
uint32_t TexelOf(float t, uint32_t size) {
  const auto at = static_cast<int64_t>(std::floor(t * static_cast<float>(size)));
  return static_cast<uint32_t>(std::clamp<int64_t>(at, 0, size - 1));
}

// The byte offset of line `line` of a readable surface, lines counted from the bottom (its rows
// are stored from the top).
size_t RowOffset(const Framebuffer& fb, uint32_t line) {
  return size_t{fb.height - 1 - line} * fb.width * 4;
}

Color Sample(const Framebuffer* fb, float u, float v) {
  if (!Readable(fb)) return {0, 0, 0, 0};
  return ColorAt(fb->pixels.data() + RowOffset(*fb, TexelOf(v, fb->height)) +
                 size_t{TexelOf(u, fb->width)} * 4);
}

// The centre of pixel `i` of `size` across 0..1, where a blit samples for it.
float CentreOf(uint32_t i, uint32_t size) {
  return (static_cast<float>(i) + 0.5f) / static_cast<float>(size);
}

// A channel's byte: clamped to 0..1, scaled, and rounded half away from zero as lround rounds
// (the half is added in double, where the sum is exact, so nothing just under a half rounds up);
// NaN gives 0.
uint8_t Byte(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f) * 255;
  return c >= 0 ? static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(c) + 0.5)) : 0;
}
// The same through lround, as the reference blits convert.
uint8_t ReferenceByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

// The texels a blit reads, found once for its destination of w x h: for each column the byte
// offset of its texel in a source row, for each row the offset of its source row, and the same
// for each tap's offset. Each is the texel Sample finds for the same coordinates.
struct BlitTexels {
  std::vector<uint32_t> columns;
  std::vector<size_t> rows;
  std::vector<std::vector<uint32_t>> tap_columns;
  std::vector<std::vector<size_t>> tap_rows;
  bool same_columns;  // each column reads its own column of the source

  BlitTexels(const Framebuffer& from, uint32_t w, uint32_t h,
             const std::vector<std::array<float, 2>>* taps) {
    const auto columns_at = [&](float offset) {
      std::vector<uint32_t> out(w);
      for (uint32_t x = 0; x < w; ++x) out[x] = TexelOf(CentreOf(x, w) + offset, from.width) * 4;
      return out;
    };
    const auto rows_at = [&](float offset) {
      std::vector<size_t> out(h);
      for (uint32_t y = 0; y < h; ++y) {
        out[y] = RowOffset(from, TexelOf(CentreOf(y, h) + offset, from.height));
      }
      return out;
    };
    columns = columns_at(0);
    rows = rows_at(0);
    same_columns = from.width == w;
    for (uint32_t x = 0; x < w && same_columns; ++x) same_columns = columns[x] == x * 4;
    if (!taps) return;
    for (const std::array<float, 2>& t : *taps) {
      tap_columns.push_back(columns_at(t[0] / static_cast<float>(from.width)));
      tap_rows.push_back(rows_at(t[1] / static_cast<float>(from.height)));
    }
  }
};

// --- What a pass reads ---

Color ShaderPixel::Source() const {
  if (texels) return ColorAt(source->pixels.data() + texels->rows[y] + texels->columns[x]);
  return Sample(source, u, v);
}

Color ShaderPixel::SourceAt(float at_u, float at_v) const { return Sample(source, at_u, at_v); }

Color ShaderPixel::Texture(std::string_view name) const { return TextureAt(name, u, v); }

Color ShaderPixel::TextureAt(std::string_view name, float at_u, float at_v) const {
  if (!material || !rendering) return {0, 0, 0, 0};
  auto it = material->textures.find(name);
  return it == material->textures.end() ? Color{0, 0, 0, 0}
                                        : Sample(rendering->SurfaceOf(it->second), at_u, at_v);
}

Color ShaderPixel::ColorOf(std::string_view name) const {
  if (!material) return {0, 0, 0, 0};
  auto it = material->colors.find(name);
  return it == material->colors.end() ? Color{0, 0, 0, 0} : it->second;
}

float ShaderPixel::Float(std::string_view name) const {
  if (!material) return 0.0f;
  auto it = material->floats.find(name);
  return it == material->floats.end() ? 0.0f : it->second;
}

Color ShaderPixel::Tap(size_t index) const {
  if (!taps || index >= taps->size() || !source) return {0, 0, 0, 0};
  if (texels) {
    return ColorAt(source->pixels.data() + texels->tap_rows[index][y] +
                   texels->tap_columns[index][x]);
  }
  const std::array<float, 2>& t = (*taps)[index];
  return Sample(source, u + t[0] / static_cast<float>(std::max<uint32_t>(1, source->width)),
                v + t[1] / static_cast<float>(std::max<uint32_t>(1, source->height)));
}

Color ShaderPixel::Destination() const { return Sample(destination, u, v); }

Vec4 ShaderPixel::Vector(std::string_view name) const {
  if (!material) return {};
  auto it = material->vectors.find(name);
  return it == material->vectors.end() ? Vec4{} : it->second;
}

// --- Shaders, materials, capabilities ---

namespace {

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Add(Color a, Color b, float k) {
  return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, a.a};
}
float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// A blur of three taps along the material's offsets (in texture units), either way of the pixel.
Color OffsetBlur(const ShaderPixel& p) {
  const Vec4 o = p.Vector("_Offsets");
  const Color a = p.Source(), b = p.SourceAt(p.u + o.x, p.v + o.y),
              c = p.SourceAt(p.u - o.x, p.v - o.y);
  return {(a.r + b.r + c.r) / 3, (a.g + b.g + c.g) / 3, (a.b + b.b + c.b) / 3,
          (a.a + b.a + c.a) / 3};
}
// How far out of focus a pixel is: nothing on the picture's middle row, fully at its edges.
float OutOfFocus(const ShaderPixel& p) { return Clamp01(std::abs(p.v - 0.5f) * 2); }
// `count` passes, each a copy but for those the list gives.
std::vector<ShaderPass> Passes(size_t count,
                               std::initializer_list<std::pair<size_t, ShaderPass>> own) {
  std::vector<ShaderPass> passes(count);
  for (const auto& [at, pass] : own) passes[at] = pass;
  return passes;
}

// The stand-in game data's image-effect shaders, made when first asked for by name.
struct StandInShader {
  const char* name;
  std::vector<ShaderPass> (*passes)();
};
const StandInShader kStandInShaders[] = {
    // The picture adjustment: brightness, contrast and saturation around the identity at 0.
    {"Hidden/Picture Adjust",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         const float contrast = 1.0f + p.Float("_Contrast");
         const float light = 1.0f + p.Float("_Brightness");
         Color c{((s.r - 0.5f) * contrast + 0.5f) * light, ((s.g - 0.5f) * contrast + 0.5f) * light,
                 ((s.b - 0.5f) * contrast + 0.5f) * light, s.a};
         const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
         return Mix(Color{grey, grey, grey, c.a}, c, 1.0f + p.Float("_Saturation"));
       }};
     }},
    // The texel offset: the source blended with itself moved by the offset vector.
    {"Hidden/Texel Offset",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Vec4 o = p.Vector("_TexelOffset");
         return Mix(p.Source(), p.SourceAt(p.u - o.x * 8, p.v - o.y * 8), 0.5f);
       }};
     }},
    // The depth tint: pass 0 tints the source by the colour, pass 1 its inverse.
    {"Hidden/Depth Tint",
     [] {
       const auto tint = [](bool inverse) {
         return [inverse](const ShaderPixel& p) {
           const Vec4 c = p.Vector("_EffectColour");
           Color tone{c.x, c.y, c.z, 1};
           if (inverse) tone = {1 - c.x, 1 - c.y, 1 - c.z, 1};
           const Color s = p.Source();
           return Mix(s, Color{s.r * tone.r, s.g * tone.g, s.b * tone.b, s.a}, p.Float("_Blend"));
         };
       };
       return std::vector<ShaderPass>{tint(false), tint(true)};
     }},
    // The game's trail: the source mixed with the history texture by the keep.
    {"Hidden/Screen Trail",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         return Mix(p.Source(), p.Texture("_HistoryTex"), p.Float("_Keep"));
       }};
     }},
    // The trail's second material: a copy.
    {"Hidden/Screen Trail Still", [] { return std::vector<ShaderPass>(1); }},
    // The glow's down-sample: the source tinted by the colour, scaled by its alpha's share.
    {"Hidden/Glow Downsample",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         const Color t = p.ColorOf("_Color");
         const float k = 4 * t.a;
         return Color{s.r * t.r * k, s.g * t.g * k, s.b * t.b * k, 1};
       }};
     }},
    // The glow's blur: the mean of its taps, brightened by the colour's alpha.
    {"Hidden/Glow Blur",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         Color sum{0, 0, 0, 0};
         for (size_t i = 0; i < 4; ++i) {
           const Color c = p.Tap(i);
           sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
         }
         const float k = (1 + p.ColorOf("_Color").a) / 4;
         return Color{sum.r * k, sum.g * k, sum.b * k, 1};
       }};
     }},
    // The glow's composite: the blurred buffer added over the destination by the colour's alpha.
    {"Hidden/Glow Composite",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color d = p.Destination();
         const Color g = p.Source();
         const Color c = p.ColorOf("_Color");
         return Color{d.r + g.r * c.r * c.a, d.g + g.g * c.g * c.a, d.b + g.b * c.b * c.a, 1};
       }};
     }},
    // The depth haze: the first pass greys the picture in place by the first factor, the second
    // hazes it towards a pale sky colour, more towards the top; the alternate one copies.
    {"Hidden/Depth Haze Prepare",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         const float g = Luma(s);
         return Mix(s, Color{g, g, g, s.a}, Clamp01(p.Vector("_DepthFactors").x));
       }};
     }},
    {"Hidden/Depth Haze Apply",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         return Mix(p.Texture("_SourceTex"), Color{0.8f, 0.85f, 0.9f, 1},
                    Clamp01(p.Float("_SecondValue") * p.v));
       }};
     }},
    {"Hidden/Depth Haze Alternate", [] { return std::vector<ShaderPass>(1); }},
    // The soft bloom: the bright part of the picture, blurred, added back by the first setting.
    {"Hidden/Soft Bloom Downsample",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         const auto bright = [](float v) { return std::max(0.0f, v - 0.5f) * 2; };
         return Color{bright(s.r), bright(s.g), bright(s.b), 1};
       }};
     }},
    {"Hidden/Soft Bloom Blur", [] { return std::vector<ShaderPass>{OffsetBlur}; }},
    {"Hidden/Soft Bloom Composite",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         return Add(p.Source(), p.Texture("_BlurredTex"), p.Vector("_BlurSettings").x);
       }};
     }},
    // The splat focal blur: its blur passes blur along the offsets (pass 3 mixes the low and
    // medium buffers, it has no source); the main shader's composites (0 and 2) mix the picture
    // with the blurred buffer by how far out of focus the pixel is; its other passes copy.
    {"Hidden/Splat Focus Blur",
     [] {
       return Passes(5, {{0, OffsetBlur}, {1, OffsetBlur}, {2, OffsetBlur}, {4, OffsetBlur},
                         {3, [](const ShaderPixel& p) {
                            return Mix(p.Texture("_MediumTex"), p.Texture("_LowTex"), 0.5f);
                          }}});
     }},
    {"Hidden/Splat Focus Main",
     [] {
       const ShaderPass composite = [](const ShaderPixel& p) {
         return Mix(p.Source(), p.Texture("_MediumResultTex"), OutOfFocus(p));
       };
       return Passes(12, {{0, composite}, {2, composite}});
     }},
    // The frustum-ray fog, drawn as a quad: the picture (its main texture) fogged towards the ray
    // colour by the amount, more towards the bottom.
    {"Hidden/Frustum Fog",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         return Mix(p.Texture("_MainTex"), p.ColorOf("_RayColour"),
                    Clamp01(p.Float("_Amount") * (1 - p.v)));
       }};
     }},
    // The light shafts: pass 2 and 3 keep what is brighter than the threshold, pass 1 blurs it
    // towards the centre, pass 0 adds the shafts by their colour (pass 4 as a screen blend).
    {"Hidden/Light Shafts",
     [] {
       const ShaderPass mask = [](const ShaderPixel& p) {
         const Color s = p.Source();
         const float k = Luma(s) > p.Float("_ShaftsThreshold") ? 1.0f : 0.0f;
         return Color{s.r * k, s.g * k, s.b * k, 1};
       };
       const ShaderPass radial = [](const ShaderPixel& p) {
         const Vec4 centre = p.Vector("_ShaftsCentre");
         const float step = p.Vector("_ShaftsRadius").x;
         Color sum{0, 0, 0, 0};
         for (int i = 0; i < 4; ++i) {
           const float k = step * static_cast<float>(i);
           sum = Add(sum, p.SourceAt(p.u + (centre.x - p.u) * k, p.v + (centre.y - p.v) * k),
                     0.25f);
         }
         return Color{sum.r, sum.g, sum.b, 1};
       };
       const auto shafts = [](const ShaderPixel& p) {
         const Color t = p.Texture("_ShaftsTex");
         const Vec4 c = p.Vector("_ShaftsColour");
         return Color{t.r * c.x, t.g * c.y, t.b * c.z, 1};
       };
       const ShaderPass add = [shafts](const ShaderPixel& p) {
         return Add(p.Source(), shafts(p), 1);
       };
       const ShaderPass screen = [shafts](const ShaderPixel& p) {
         const Color s = p.Source(), t = shafts(p);
         const auto screen_of = [](float a, float b) { return 1 - (1 - a) * (1 - b); };
         return Color{screen_of(s.r, t.r), screen_of(s.g, t.g), screen_of(s.b, t.b), s.a};
       };
       return std::vector<ShaderPass>{add, radial, mask, mask, screen};
     }},
    // The shafts' edge strips: black, so no shaft starts at the picture's border.
    {"Hidden/Light Shafts Edge",
     [] { return std::vector<ShaderPass>{[](const ShaderPixel&) { return Color{0, 0, 0, 1}; }}; }},
    // The flare glow: the composite's pass 2 halves (a copy), its passes 0 and 1 add the glow
    // (the source) over the picture (its source texture) by the final weight; the threshold keeps
    // what is brighter than its threshold, scaled by its second value and the weight; the blur
    // blurs along the offsets. The flare's own shaders (tint, stage, blend, streak) copy.
    {"Hidden/Flare Glow Composite",
     [] {
       const ShaderPass add = [](const ShaderPixel& p) {
         const Color c = Add(p.Texture("_SourceTex"), p.Source(), p.Float("_FinalWeight"));
         return Color{c.r, c.g, c.b, 1};
       };
       return std::vector<ShaderPass>{add, add, ShaderPass{}};
     }},
    {"Hidden/Flare Glow Threshold",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         const Vec4 t = p.Vector("_ThresholdParams");
         const float k = t.y * p.Float("_ThresholdWeight");
         const auto keep = [&](float v) { return std::max(0.0f, v - t.x) * k; };
         return Color{keep(s.r), keep(s.g), keep(s.b), 1};
       }};
     }},
    {"Hidden/Flare Glow Blur", [] { return std::vector<ShaderPass>{OffsetBlur}; }},
    {"Hidden/Flare Glow Tint", [] { return std::vector<ShaderPass>(1); }},
    {"Hidden/Flare Glow Stage", [] { return std::vector<ShaderPass>(1); }},
    {"Hidden/Flare Glow Blend", [] { return std::vector<ShaderPass>(1); }},
    {"Hidden/Flare Glow Streak", [] { return std::vector<ShaderPass>(4); }},
    // The curve grading: each channel looked up in its row of the baked curves (rows 0 to 2 of
    // the 256-wide lookup, at the channel's value); the depth and colour-pass shaders copy.
    {"Hidden/Curve Grading",
     [] {
       return std::vector<ShaderPass>{[](const ShaderPixel& p) {
         const Color s = p.Source();
         // Row r of a lookup of four rows (texel rows from the top of the picture).
         const auto row = [&](float value, int r) {
           return p.TextureAt("_CurveTex", Clamp01(value), 1 - (static_cast<float>(r) + 0.5f) / 4);
         };
         return Color{row(s.r, 0).r, row(s.g, 1).g, row(s.b, 2).b, s.a};
       }};
     }},
    {"Hidden/Curve Grading Depth", [] { return std::vector<ShaderPass>(1); }},
    {"Hidden/Curve Grading Tint", [] { return std::vector<ShaderPass>(1); }},
    // The focal band blur: pass 0 and 5 keep the picture with how far out of focus each pixel is
    // in alpha, pass 3 and 6 blur along the offsets, the composites (1 and 4) mix the picture
    // with the blurred buffer by the focus texture's alpha; pass 7 copies.
    {"Hidden/Focal Band Blur",
     [] {
       const ShaderPass focus = [](const ShaderPixel& p) {
         const Color s = p.Source();
         return Color{s.r, s.g, s.b, OutOfFocus(p)};
       };
       const ShaderPass composite = [](const ShaderPixel& p) {
         const Color s = p.Source();
         const Color c = Mix(s, p.Texture("_BlurredTex"), p.Texture("_FocusTex").a);
         return Color{c.r, c.g, c.b, 1};
       };
       return Passes(8, {{0, focus}, {5, focus}, {3, OffsetBlur}, {6, OffsetBlur}, {1, composite},
                         {4, composite}});
     }},
};

}  // namespace

Shader* Rendering::FindStandInShader(std::string_view name) {
  for (const StandInShader& s : kStandInShaders) {
    if (name == s.name) return DefineShader(name, s.passes());
  }
  return nullptr;
}

Shader* Rendering::DefineShader(std::string_view name, std::vector<ShaderPass> passes) {
  Shader* s = AddShader(name);
  s->pass_count = std::max<int32_t>(1, static_cast<int32_t>(passes.size()));
  s->passes = std::move(passes);
  return s;
}

RenderTexture* Rendering::AdoptRenderTexture(uint32_t wrapper, uint32_t width, uint32_t height,
                                             int32_t depth) {
  RenderTexture* t = engine_.scene().MakeOn<RenderTexture>(wrapper);
  t->width = width;
  t->height = height;
  t->depth = depth;
  return t;
}

Material* Rendering::AdoptMaterial(uint32_t wrapper, const Shader* shader) {
  Material* m = engine_.scene().MakeOn<Material>(wrapper);
  m->shader = shader ? shader->name : std::string("Diffuse");
  m->name = m->shader;
  m->pass_count = shader ? shader->pass_count : 1;
  m->colors["_Color"] = Color{1, 1, 1, 1};
  return m;
}

const Framebuffer* Rendering::SurfaceOf(uint32_t wrapper) const {
  if (const auto* picture = engine_.scene().FindAs<Texture2D>(wrapper)) return &picture->surface;
  const auto* t = engine_.scene().FindAs<RenderTexture>(wrapper);
  return t && t->created ? &t->surface : nullptr;
}

bool Rendering::SupportsFormat(int32_t format) const {
  if (!capabilities_.render_textures) return false;
  return format == 1 ? capabilities_.depth_format : format >= 0;
}

// --- Blits ---

namespace {

// Every pixel of the destination through the pass (null: a copy of the source), each channel
// made a byte by `ByteOf`.
template <uint8_t (*ByteOf)(float)>
void DrawPass(ShaderPixel& px, const ShaderPass* fn, Framebuffer& into, uint32_t w, uint32_t h) {
  for (uint32_t y = 0; y < h; ++y) {
    px.y = y;
    px.v = CentreOf(y, h);
    uint8_t* row = into.pixels.data() + size_t{h - 1 - y} * w * 4;
    for (uint32_t x = 0; x < w; ++x) {
      px.x = x;
      px.u = CentreOf(x, w);
      const Color c = fn ? (*fn)(px) : px.Source();
      uint8_t* out = row + size_t{x} * 4;
      out[0] = ByteOf(c.r);
      out[1] = ByteOf(c.g);
      out[2] = ByteOf(c.b);
      out[3] = ByteOf(c.a);
    }
  }
}

// A pass that copies, from the texels found once (null: no readable source, which reads clear).
// A texel's bytes come through as they are, since each byte's float turns back into that byte;
// a row whose columns are the source's own is copied whole.
void CopyPass(const Framebuffer* from, const BlitTexels* texels, Framebuffer& into, uint32_t w,
              uint32_t h) {
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = into.pixels.data() + size_t{h - 1 - y} * w * 4;
    if (!texels) {
      std::fill_n(row, size_t{w} * 4, uint8_t{0});
      continue;
    }
    const uint8_t* line = from->pixels.data() + texels->rows[y];
    if (texels->same_columns) {
      std::memcpy(row, line, size_t{w} * 4);
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) std::memcpy(row + size_t{x} * 4, line + texels->columns[x], 4);
  }
}

}  // namespace

void Rendering::Blit(const RenderTexture* source, RenderTexture* destination,
                     const Material* material, int32_t pass) {
  BlitTaps(source, destination, material, pass, {});
}

void Rendering::BlitMultiTap(const RenderTexture* source, RenderTexture* destination,
                             const Material& material, std::vector<std::array<float, 2>> taps) {
  BlitTaps(source, destination, &material, -1, std::move(taps));
}

void Rendering::BlitTaps(const RenderTexture* source, RenderTexture* destination,
                         const Material* material, int32_t pass,
                         std::vector<std::array<float, 2>> taps) {
  const bool multi_tap = !taps.empty();
  const uint32_t w = destination ? destination->width : framebuffer_.width;
  const uint32_t h = destination ? destination->height : framebuffer_.height;
  DrawRecord record;
  record.source = DrawSource::kBlit;
  record.call = multi_tap ? "Graphics.BlitMultiTap" : "Graphics.Blit";
  record.pass = pass;
  record.taps = taps;
  record.blit_source = source ? source->wrapper : 0;
  record.material = Snapshot(material);
  record.target = {destination ? destination->wrapper : 0u,
                   {0, 0, static_cast<float>(w), static_cast<float>(h)}};
  RecordDraw(std::move(record));
  if (!pixels_wanted()) return;

  if (destination) CreateSurface(*destination);
  Framebuffer& into = destination ? destination->surface : framebuffer_;
  Framebuffer copy;
  const Framebuffer* from = source && source->created ? &source->surface : nullptr;
  if (source && source == destination) {
    copy = source->surface;
    from = &copy;
  }
  const Shader* shader = material ? FindShader(material->shader) : nullptr;
  int32_t first = 0, last = 0;  // the passes drawn: [first, last)
  if (material) {
    first = pass < 0 ? 0 : pass;
    last = pass < 0 ? material->pass_count : std::min(pass + 1, material->pass_count);
  } else {
    last = 1;
  }
  ShaderPixel px{this, material, from, 0, 0, (chain_depth_mode_ & 1) != 0,
                 multi_tap ? &taps : nullptr};
  Framebuffer before;  // the destination as it was, for passes that draw over it
  if (shader) {
    before = into;
    px.destination = &before;
  }
  // The fast blits find the source's texels once, and copy a pass that copies by bytes.
  std::optional<BlitTexels> texels;
  if (fast_blits_ && Readable(from)) {
    texels.emplace(*from, w, h, multi_tap ? &taps : nullptr);
    px.texels = &*texels;
  }
  for (int32_t p = first; p < last; ++p) {
    const ShaderPass* fn = shader && p < static_cast<int32_t>(shader->passes.size()) &&
                                   shader->passes[static_cast<size_t>(p)]
                               ? &shader->passes[static_cast<size_t>(p)]
                               : nullptr;
    if (!fast_blits_) {
      DrawPass<ReferenceByte>(px, fn, into, w, h);
    } else if (fn) {
      DrawPass<Byte>(px, fn, into, w, h);
    } else {
      CopyPass(from, px.texels, into, w, h);
    }
  }
}

// --- The chain of a camera's effects ---

std::vector<ScriptBehaviour*> Rendering::ImageEffectsOf(const Camera* camera) const {
  std::vector<ScriptBehaviour*> effects;
  for (Component* c : camera->game_object->components) {
    auto* b = dynamic_cast<ScriptBehaviour*>(c);
    if (b && b->started && engine_.scene().Runs(b) &&
        managed::MessageMethodOf(b->cls, "OnRenderImage") != 0) {
      effects.push_back(b);
    }
  }
  return effects;
}

std::vector<uint32_t> Rendering::TakenTemporaries() const {
  std::vector<uint32_t> taken;
  engine_.scene().ForEachObject<RenderTexture>([&](RenderTexture* t) {
    if (t->temporary && t->taken) taken.push_back(t->wrapper);
  });
  return taken;
}

void Rendering::CheckRenderTemporaries(const ScriptBehaviour* effect,
                                       const std::vector<uint32_t>& before, bool raised) {
  engine_.scene().ForEachObject<RenderTexture>([&](RenderTexture* t) {
    if (!t->temporary || !t->taken || t->leak_reported ||
        std::find(before.begin(), before.end(), t->wrapper) != before.end()) {
      return;
    }
    ++leaked_temporaries_;
    t->leak_reported = true;
    REX_LOG_ERROR(EngineLogCategory(),
                  "Temporary render texture {}x{} was not released by the render of {}",
                  t->width, t->height, managed::ClassInfoOf(effect->cls).name);
    if (raised) t->taken = false;  // a render that raised gives back what it took
  });
}

void Rendering::RunImageEffects(const Camera* camera, const std::vector<const Renderer*>& renderers,
                                std::vector<ScriptBehaviour*> effects) {
  RenderTexture* final_target = TargetOf(camera);
  if (final_target) CreateSurface(*final_target);
  const uint32_t w = final_target ? final_target->width : framebuffer_.width;
  const uint32_t h = final_target ? final_target->height : framebuffer_.height;
  std::vector<RenderTexture*> own;  // the chain's textures, given back at its end
  RenderTexture* source = GetTemporary(w, h, 24);
  own.push_back(source);
  DrawCamera(camera, renderers, source, pixels_wanted() ? &source->surface : nullptr);
  chain_depth_mode_ = camera->depth_texture_mode;

  const Scene& scene = engine_.scene();
  auto runs = [&](const ScriptBehaviour* b) { return scene.Runs(b); };
  RenderTexture* current = source;
  for (size_t i = 0; i < effects.size() && current != final_target; ++i) {
    // An effect switched off by an earlier one (or by itself) is passed over at its turn.
    if (!runs(effects[i])) continue;
    const bool more = std::any_of(effects.begin() + static_cast<ptrdiff_t>(i) + 1, effects.end(),
                                  runs);
    RenderTexture* destination = more ? GetTemporary(w, h, 0) : final_target;
    if (more) own.push_back(destination);
    const std::vector<uint32_t> before = TakenTemporaries();
    const bool returned = engine_.scripts().InvokeRender(
        effects[i], current->wrapper, destination ? destination->wrapper : 0u);
    CheckRenderTemporaries(effects[i], before, !returned);
    current = destination;
  }
  // The last output reaches the camera's target also when the effects after it left the chain.
  if (current != final_target) Blit(current, final_target, nullptr, -1);
  for (RenderTexture* t : own) ReleaseTemporary(t);
  chain_depth_mode_ = 0;
}

}  // namespace engine
