// Immediate drawing (player/engine/rendering.h): the matrices' stack, the selected material pass,
// and primitives recorded in the draw log, one draw per primitive.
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

}  // namespace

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
  record.vertices = std::move(immediate_.vertices);
  record.tex_coords = std::move(immediate_.tex_coords);
  immediate_.vertices.clear();
  immediate_.tex_coords.clear();
  record.material = Snapshot(engine_.scene().FindAs<Material>(immediate_.material));
  // Into the active render texture (the screen when none is, or it is gone).
  const auto* target = engine_.scene().FindAs<RenderTexture>(immediate_.target);
  record.target = {target ? target->wrapper : 0u,
                   {0, 0, static_cast<float>(target ? target->width : framebuffer_.width),
                    static_cast<float>(target ? target->height : framebuffer_.height)}};
  RecordDraw(std::move(record));
}

}  // namespace engine
