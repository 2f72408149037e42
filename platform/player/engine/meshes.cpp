// Meshes, the loaded matrices and clears (player/engine/rendering.h): a mesh made on a wrapper
// script code allocated and drawn now, the mesh filter that holds one for its object, the
// camera's projection, and clears of the active target.
#include <cmath>
#include <numbers>

#include "player/engine/component_kinds.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

// The active render target's record (null: the screen, or a target that is gone).
RenderTexture* ActiveTexture(Engine& engine, uint32_t wrapper) {
  return engine.scene().FindAs<RenderTexture>(wrapper);
}

// The whole of the target (null: the screen) as a draw's target.
RenderTarget Whole(const RenderTexture* target, const Framebuffer& screen) {
  return {target ? target->wrapper : 0u,
          {0, 0, static_cast<float>(target ? target->width : screen.width),
           static_cast<float>(target ? target->height : screen.height)}};
}

// The mesh filter: scene data gives it a mesh by reference; Instantiate's copy holds the same mesh.
const ComponentKind& kMeshFilterKind = RegisterComponentKind<MeshFilter>({
    .name = "MeshFilter",
    .class_name = class_name::kMeshFilter,
    .properties =
        {
            ComponentProperty{
                .name = "mesh",
                .type = PropertyType::kReference,
                .reference_class = class_name::kMesh,
                .set =
                    [](Engine&, Component& c, const PropertyValue& v) {
                      // The filter keeps the mesh's wrapper, not a pointer to its record.
                      static_cast<MeshFilter&>(c).mesh = std::get<uint32_t>(v);
                    },
                .check = {},
            },
        },
});

}  // namespace

MeshFilter* AddMeshFilter(Engine& engine, GameObject* go) {
  if (!go) return nullptr;
  return static_cast<MeshFilter*>(engine.scene().AddComponent(go, kMeshFilterKind));
}

Mesh* Rendering::AdoptMesh(uint32_t wrapper) { return engine_.scene().MakeOn<Mesh>(wrapper); }

namespace {

// The mesh's flat triangle list is derived from its sub-meshes, joined in index order, so it has
// to be rebuilt whole after any sub-mesh changes.
void JoinLists(Mesh& mesh) {
  mesh.triangles.clear();
  for (const Mesh::SubMesh& sub : mesh.sub_meshes) {
    mesh.triangles.insert(mesh.triangles.end(), sub.triangles.begin(), sub.triangles.end());
  }
}

}  // namespace

// An index past the end grows the list, leaving empty sub-meshes in the gap. Assigning a whole new
// SubMesh also drops a strip set there earlier.
void SetTriangleList(Mesh& mesh, size_t index, std::vector<int32_t> triangles) {
  if (mesh.sub_meshes.size() <= index) mesh.sub_meshes.resize(index + 1);
  mesh.sub_meshes[index] = Mesh::SubMesh{{}, std::move(triangles)};
  JoinLists(mesh);
}

void SetTriangleStrip(Mesh& mesh, size_t index, std::vector<int32_t> strip) {
  if (mesh.sub_meshes.size() <= index) mesh.sub_meshes.resize(index + 1);
  Mesh::SubMesh& sub = mesh.sub_meshes[index];
  sub.triangles.clear();
  // Every three neighbouring indices make a triangle, and odd steps swap the first two to keep the
  // winding the same: 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3). Writing the bound as k + 2
  // keeps a strip shorter than three from underflowing.
  for (size_t k = 0; k + 2 < strip.size(); ++k) {
    const int32_t a = strip[k], b = strip[k + 1], c = strip[k + 2];
    // Skipped triangles still advance k, so they count towards the parity that picks the winding.
    if (a == b || b == c || a == c) continue;  // a join between two strips draws nothing
    if (k % 2 == 0) {
      sub.triangles.insert(sub.triangles.end(), {a, b, c});
    } else {
      sub.triangles.insert(sub.triangles.end(), {b, a, c});
    }
  }
  // Moved only after the loop has finished reading it; the sub-mesh keeps both the strip and the
  // triangles made from it.
  sub.strip = std::move(strip);
  JoinLists(mesh);
}

// Records the draw with the pass and material last selected by SetPass. Vertices are stored
// already transformed by the matrix, and no pixels are filled here.
void Rendering::DrawMeshNow(const Mesh& mesh, const Mat4& matrix) {
  DrawRecord record;
  record.source = DrawSource::kImmediate;
  record.call = "Graphics.DrawMeshNow";
  record.pass = immediate_.pass;
  record.vertices.reserve(mesh.vertices.size());
  for (const Vec3& v : mesh.vertices) record.vertices.push_back(matrix.MultiplyPoint3x4(v));
  record.tex_coords = mesh.uv;
  record.material = Snapshot(engine_.scene().FindAs<Material>(immediate_.material));
  const RenderTexture* target = ActiveTexture(engine_, immediate_.target);
  record.target = Whole(target, framebuffer_);
  RecordDraw(std::move(record));
}

// Only wrappers are queued; the mesh and material are looked up when the camera draws, so changes
// made in between show in the draw.
void Rendering::DrawMeshForCamera(uint32_t mesh, const Mat4& matrix, uint32_t material,
                                  int32_t layer, uint32_t camera) {
  queued_meshes_.push_back({mesh, matrix, material, layer, camera});
}

// Walks the whole queue for one camera and leaves it intact, so entries meant for other cameras
// stay for their own calls.
void Rendering::DrawQueuedMeshes(const Camera* camera, const RenderTexture* target) {
  for (const QueuedMesh& q : queued_meshes_) {
    if (q.camera != camera->wrapper) continue;
    // The layer is reduced to 0 to 31 to keep the shift defined; layer 33, for instance, tests bit
    // 1.
    if (!(camera->culling_mask & (1u << (static_cast<uint32_t>(q.layer) & 31u)))) continue;
    DrawRecord record;
    record.source = DrawSource::kImmediate;
    record.call = "Graphics.DrawMesh";
    record.pass = -1;
    record.camera = camera->wrapper;
    // A mesh that is gone by now still leaves a draw in the log, with no vertices.
    if (const Mesh* mesh = engine_.scene().FindAs<Mesh>(q.mesh)) {
      record.vertices.reserve(mesh->vertices.size());
      for (const Vec3& v : mesh->vertices) record.vertices.push_back(q.matrix.MultiplyPoint3x4(v));
      record.tex_coords = mesh->uv;
    }
    record.material = Snapshot(engine_.scene().FindAs<Material>(q.material));
    record.target = {target ? target->wrapper : 0u, PixelRect(camera)};
    RecordDraw(std::move(record));
  }
}

// A projection set explicitly wins over the camera's lens settings. Otherwise the matrix maps a
// view looking down negative z to clip space, with the near plane at -1 and the far plane at 1.
Mat4 Rendering::ProjectionMatrix(const Camera* camera) const {
  if (camera->projection_set) return camera->projection;
  Mat4 p;
  const float aspect = Aspect(camera);
  const float n = camera->near_clip, f = camera->far_clip;
  if (camera->orthographic) {
    const float size = camera->orthographic_size;
    // The orthographic size is half the view's height: with size 5 and aspect 2, y = 5 and x = 10
    // both land on 1.
    p.m[0][0] = 1.0f / (size * aspect);
    p.m[1][1] = 1.0f / size;
    p.m[2][2] = -2.0f / (f - n);
    p.m[2][3] = -(f + n) / (f - n);
    return p;
  }
  // The field of view is vertical and in degrees; dividing by 360 rather than 180 gives the half
  // angle in radians. For 90 degrees the tangent is 1, so cot is 1.
  const float cot = 1.0f / std::tan(camera->field_of_view * std::numbers::pi_v<float> / 360.0f);
  p.m[0][0] = cot / aspect;
  p.m[1][1] = cot;
  p.m[2][2] = -(f + n) / (f - n);
  p.m[2][3] = -2.0f * f * n / (f - n);
  // Puts -z into w, so the later divide shrinks things with distance. The last diagonal entry must
  // then be 0, or w would be off by a constant.
  p.m[3][2] = -1.0f;
  p.m[3][3] = 0.0f;
  return p;
}

namespace {

void Fill(Framebuffer& fb, Color c) {
  const auto byte = [](float v) {
    // fmax returns its other argument when one is NaN, so a NaN channel becomes 0 before lround. A
    // channel of 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
  };
  for (size_t i = 0; i + 3 < fb.pixels.size(); i += 4) {
    fb.pixels[i] = byte(c.r);
    fb.pixels[i + 1] = byte(c.g);
    fb.pixels[i + 2] = byte(c.b);
    fb.pixels[i + 3] = byte(c.a);
  }
}

}  // namespace

// The clear is logged even when it touches no colour, in which case the record carries no _Color.
// Pixels change only for a colour clear while pixels are wanted.
void Rendering::Clear(bool /*depth*/, bool color, Color with) {
  RenderTexture* target = ActiveTexture(engine_, immediate_.target);
  DrawRecord record;
  record.source = DrawSource::kImmediate;
  record.call = "GL.Clear";
  if (color) record.material.colors["_Color"] = with;
  record.target = Whole(target, framebuffer_);
  RecordDraw(std::move(record));
  if (!color || !pixels_wanted()) return;
  // Has to come before Fill, which writes only into pixels the surface already holds.
  if (target) CreateSurface(*target);
  Fill(target ? target->surface : framebuffer_, with);
}

// Fills with the camera's flat clear colour, and always clears colour. The target is the active
// one, which the camera passed in does not affect.
void Rendering::ClearWithBackground(const Camera* camera) {
  RenderTexture* target = ActiveTexture(engine_, immediate_.target);
  DrawRecord record;
  record.source = DrawSource::kImmediate;
  record.call = "GL.ClearWithSkybox";
  record.camera = camera->wrapper;
  record.material.colors["_Color"] = camera->clear_color;
  record.target = Whole(target, framebuffer_);
  RecordDraw(std::move(record));
  if (!pixels_wanted()) return;
  if (target) CreateSurface(*target);
  Fill(target ? target->surface : framebuffer_, camera->clear_color);
}

}  // namespace engine
