// Immediate drawing (player/engine/rendering.h): the matrices' stack, the selected material pass,
// and primitives recorded in the draw log, one draw per primitive.
#include <algorithm>
#include <cmath>

#include "player/engine/engine.h"
#include "rex/logging.h"

namespace engine {

namespace {

const char* CallName(int32_t mode) {
  switch (mode) {
    case kImmediateQuads: return "GL.Quads";
    case 1: return "GL.Lines";
    case 4: return "GL.Triangles";
    case 5: return "GL.TriangleStrip";
    default: return "GL.Primitive";
  }
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

// Each orthographic quad (x and y from 0 to 1 across the target) filled through the pass's CPU
// function: the pixels whose centres lie in the quad's bounds, the texture coordinate carried
// affinely from its first three corners. The pass reads the material's textures (there is no blit
// source); a pass without a function, or a quad without area, fills nothing.
void Rendering::FillQuads(const std::vector<Vec3>& vertices, const std::vector<Vec3>& tex_coords,
                          const Material* material, int32_t pass, RenderTexture* target) {
  const Shader* shader = material ? FindShader(material->shader) : nullptr;
  if (!shader || pass < 0 || pass >= static_cast<int32_t>(shader->passes.size()) ||
      !shader->passes[static_cast<size_t>(pass)]) {
    return;
  }
  const ShaderPass& fn = shader->passes[static_cast<size_t>(pass)];
  if (target) CreateSurface(*target);
  Framebuffer& into = target ? target->surface : framebuffer_;
  const Framebuffer before = into;
  ShaderPixel px{this, material, nullptr, 0, 0, (chain_depth_mode_ & 1) != 0, nullptr};
  px.destination = &before;
  const float w = static_cast<float>(into.width), h = static_cast<float>(into.height);
  for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
    const Vec3 &a = vertices[q], &b = vertices[q + 1], &c = vertices[q + 2];
    const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (det == 0) continue;
    const Vec3 &ta = tex_coords[q], &tb = tex_coords[q + 1], &tc = tex_coords[q + 2];
    float x0 = a.x, x1 = a.x, y0 = a.y, y1 = a.y;
    for (size_t i = q; i < q + 4; ++i) {
      x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
      y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    const auto first = [](float edge, float size) {
      return static_cast<uint32_t>(std::clamp(std::ceil(edge * size - 0.5f), 0.0f, size));
    };
    for (uint32_t y = first(y0, h), ye = first(y1, h); y < ye; ++y) {
      const float py = (static_cast<float>(y) + 0.5f) / h;
      uint8_t* row = into.pixels.data() + size_t{into.height - 1 - y} * into.width * 4;
      for (uint32_t x = first(x0, w), xe = first(x1, w); x < xe; ++x) {
        const float px_ = (static_cast<float>(x) + 0.5f) / w;
        // The point's weights over the corners b and c (the rest on a).
        const float s = ((px_ - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / det;
        const float t = ((b.x - a.x) * (py - a.y) - (px_ - a.x) * (b.y - a.y)) / det;
        px.u = ta.x + (tb.x - ta.x) * s + (tc.x - ta.x) * t;
        px.v = ta.y + (tb.y - ta.y) * s + (tc.y - ta.y) * t;
        const Color col = fn(px);
        uint8_t* out = row + size_t{x} * 4;
        out[0] = Byte(col.r);
        out[1] = Byte(col.g);
        out[2] = Byte(col.b);
        out[3] = Byte(col.a);
      }
    }
  }
}

void Rendering::PushMatrix() {
  ++immediate_.matrix_depth;
  immediate_.saved.push_back({immediate_.orthographic, immediate_.projection, immediate_.modelview});
}

void Rendering::PopMatrix() {
  if (immediate_.matrix_depth == 0) {
    REX_LOG_WARN(EngineLogCategory(), "GL.PopMatrix: no matrices pushed");
    return;
  }
  --immediate_.matrix_depth;
  const Immediate::Saved saved = immediate_.saved.back();
  immediate_.saved.pop_back();
  immediate_.orthographic = saved.orthographic;
  immediate_.projection = saved.projection;
  immediate_.modelview = saved.modelview;
  if (immediate_.matrix_depth == 0) immediate_.orthographic = false;
}

void Rendering::LoadOrtho() { immediate_.orthographic = true; }

bool Rendering::SetPass(const Material* material, int32_t pass) {
  if (!material || pass < 0 || pass >= material->pass_count) return false;
  immediate_.material = material->wrapper;
  immediate_.pass = pass;
  return true;
}

void Rendering::Begin(int32_t mode) {
  immediate_.drawing = true;
  immediate_.mode = mode;
  immediate_.vertices.clear();
  immediate_.tex_coords.clear();
}

void Rendering::Vertex(Vec3 v) {
  if (!immediate_.drawing) {
    REX_LOG_WARN(EngineLogCategory(), "GL.Vertex outside GL.Begin");
    return;
  }
  immediate_.vertices.push_back(v);
  immediate_.tex_coords.push_back(immediate_.tex_coord);
}

void Rendering::End() {
  if (!immediate_.drawing) {
    REX_LOG_WARN(EngineLogCategory(), "GL.End without GL.Begin");
    return;
  }
  immediate_.drawing = false;
  DrawRecord record;
  record.source = DrawSource::kImmediate;
  record.call = CallName(immediate_.mode);
  record.pass = immediate_.pass;
  const auto* material = engine_.scene().FindAs<Material>(immediate_.material);
  auto* target = engine_.scene().FindAs<RenderTexture>(immediate_.target);
  if (pixels_wanted() && immediate_.mode == kImmediateQuads && immediate_.orthographic) {
    FillQuads(immediate_.vertices, immediate_.tex_coords, material, immediate_.pass, target);
  }
  record.vertices = std::move(immediate_.vertices);
  record.tex_coords = std::move(immediate_.tex_coords);
  immediate_.vertices.clear();
  immediate_.tex_coords.clear();
  record.material = Snapshot(material);
  // Into the active render texture (the screen when none is, or it is gone).
  record.target = {target ? target->wrapper : 0u,
                   {0, 0, static_cast<float>(target ? target->width : framebuffer_.width),
                    static_cast<float>(target ? target->height : framebuffer_.height)}};
  RecordDraw(std::move(record));
}

}  // namespace engine
