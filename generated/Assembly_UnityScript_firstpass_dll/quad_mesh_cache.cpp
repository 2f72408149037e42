// QuadMeshCache, and the operations both mesh caches share.
#include "quad_mesh_cache.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

// Builds the meshes for a grid, keeps them in statics and hands the same array out again until a
// request needs another. A request runs the kind's presence test, then either returns the stored
// array or runs the kind's clean-up and its mesh builder, one call per chunk of at most cap
// elements. Array and count live in the statics of the class named by the kind, so two kinds never
// share them. The QuadMeshCache functions bind the shared operations to kQuads, whose callbacks
// lead back through those same functions.
gref<MeshCacheStatics> StaticsOf(Frame& f, const MeshCacheKind& kind) {
  return script::Statics<MeshCacheStatics>(f, SlotClass(f, kind.class_slot));
}

// The corners' texture coordinates, in vertex order.
constexpr float kQuadCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr float kTriangleCorners[3][2] = {{0, 0}, {1, 0}, {0.5f, 1}};

}  // namespace

// HasMeshes: false without an array or with one element that the equality finds equal to null
// (a destroyed mesh), true otherwise (an empty array too).
bool MeshCacheHasMeshes(Frame& f, const MeshCacheKind& kind) {
  const uint32_t meshes = StaticsOf(f, kind)->meshes.get().address;
  if (!meshes) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(managed::ArrayLength(meshes)); ++i) {
    EffectIndexCheck(f, meshes, i);
    if (stub::Object_op_Equality(f, 0, Array<gref<Object>>(meshes)->at(i).address)) return false;
  }
  return true;
}

// Cleanup: every live mesh destroyed and its element nulled (a dead one keeps its reference),
// then no array; the count stays.
void MeshCacheCleanup(Frame& f, const MeshCacheKind& kind) {
  const gref<MeshCacheStatics> statics = StaticsOf(f, kind);
  const uint32_t meshes = statics->meshes.get().address;
  if (!meshes) return;
  const Array<gref<Object>> array(meshes);
  const int32_t length = static_cast<int32_t>(managed::ArrayLength(meshes));
  for (int32_t i = 0; i < length; ++i) {
    EffectIndexCheck(f, meshes, i);
    const uint32_t mesh = array->at(i).address;
    if (stub::Object_op_Inequality(f, 0, mesh)) {
      stub::Object_Destroy(f, mesh);
      EffectIndexCheck(f, meshes, i);
      array->set(i, gref<Object>(nullptr));
    }
  }
  // Dropping the array makes the presence test fail, so the count left behind is not trusted by
  // the next request.
  statics->meshes = gref<ArrayOf<gref<Object>>>(nullptr);
}

uint32_t MeshCacheGetMeshes(Frame& f, const MeshCacheKind& kind, int32_t width, int32_t height) {
  const bool present = kind.has_meshes(f);
  // The cap is only a filler when nothing is cached: the test below also asks for present, so a
  // total equal to the cap still builds.
  const int32_t known = present ? StaticsOf(f, kind)->cachedCount.get() : kind.cap;
  const int32_t total = EffectMul(f, width, height);
  if (present && known == total) return StaticsOf(f, kind)->meshes.get().address;
  // Built anew: the meshes of another size are destroyed first, so none is left behind.
  kind.cleanup(f);
  // A negative product counts as no elements and gives an empty array, while cachedCount keeps the
  // unclamped total, so the same request matches next time.
  const int32_t elements = total > 0 ? total : 0;
  // Division rounded up: 640 × 360 is 230400 quads, which fill 21 meshes of 10833 and leave 2907
  // for a 22nd.
  const int32_t count = EffectAdd(f, EffectDiv(f, elements, kind.cap),
                                  elements % kind.cap != 0 ? 1 : 0);
  const Array<gref<Object>> meshes =
      managed::NewArray<gref<Object>>(SlotClass(f, kMcClassMesh), count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t first = EffectMul(f, i, kind.cap);
    const int32_t left = EffectSub(f, elements, first);
    const gref<Object> mesh = kind.build_mesh(f, left < kind.cap ? left : kind.cap, first,
                                              width, height);
    EffectIndexCheck(f, meshes.address, i);
    meshes->set(i, mesh);
  }
  // Array and count are stored together once all meshes exist; until then the clean-up has left
  // the array null.
  const gref<MeshCacheStatics> statics = StaticsOf(f, kind);
  statics->meshes = gref<ArrayOf<gref<Object>>>(meshes.address);
  statics->cachedCount = total;
  return meshes.address;
}

gref<Object> MeshCacheBuildMesh(Frame& f, const MeshCacheKind& kind, int32_t count, int32_t first,
                                int32_t width, int32_t height) {
  // One guest-side vector, refilled for each element and copied out to its corners.
  const uint32_t position = f.AllocValue(Vector3{});
  const uint32_t mesh = stub::Runtime_NewObject(f, SlotClass(f, kMcClassMesh));
  stub::Mesh_ctor(f, mesh);
  stub::Object_set_hideFlags(f, mesh, kMeshHideFlags);
  // A full quad mesh has 43332 vertices and 64998 indices, so vertex numbers fit in 16 bits.
  const int32_t vertex_count = EffectMul(f, kind.corners, count);
  const int32_t index_count = EffectMul(f, kind.corners == 4 ? 6 : 3, count);
  const Array<Vector3> vertices =
      managed::NewArray<Vector3>(SlotClass(f, kFpClassVector3), vertex_count);
  const Array<unity::Vector2> uv =
      managed::NewArray<unity::Vector2>(SlotClass(f, kFpClassVector2), vertex_count);
  const Array<int32_t> triangles = managed::NewArray<int32_t>(index_count);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t element = EffectAdd(f, first, k);
    // Element 6 of a 4 × 2 grid is row 1, column 2, with its centre at (0.625, 0.75).
    const int32_t row = EffectDiv(f, element, width);
    const int32_t column = EffectSub(f, element, EffectMul(f, row, width));
    stub::Vector3_ctor(
        f, position,
        script::ToSingle((static_cast<float>(column) + 0.5) / static_cast<float>(width)),
        script::ToSingle((static_cast<float>(row) + 0.5) / static_cast<float>(height)), 0.0f);
    // Numbered from k, not from the grid element, since indices are local to the mesh: quad 2 owns
    // vertices 8 to 11 and triangles 8 9 10 and 8 10 11.
    const int32_t base = EffectMul(f, kind.corners, k);
    for (int32_t c = 0; c < kind.corners; ++c) {
      const int32_t v = EffectAdd(f, base, c);
      const float* corner = kind.corners == 4 ? kQuadCorners[c] : kTriangleCorners[c];
      EffectIndexCheck(f, vertices.address, v);
      vertices->set(static_cast<uint32_t>(v), *gref<Vector3>(position));
      EffectIndexCheck(f, uv.address, v);
      uv->set(static_cast<uint32_t>(v), unity::Vector2{corner[0], corner[1]});
    }
    const int32_t at = EffectMul(f, kind.corners == 4 ? 6 : 3, k);
    const int32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < (kind.corners == 4 ? 6 : 3); ++i) {
      EffectIndexCheck(f, triangles.address, at + i);
      triangles->set(static_cast<uint32_t>(at + i), base + order[i]);
    }
  }
  // Vertices go in before triangles because the engine checks indices against the vertices
  // present.
  stub::Mesh_set_vertices(f, mesh, vertices.address);
  stub::Mesh_set_uv(f, mesh, uv.address);
  stub::Mesh_set_triangles(f, mesh, triangles.address);
  return gref<Object>(mesh);
}

// --- QuadMeshCache ---

namespace {

bool QuadHasMeshes(Frame& f) { return stub::QuadMeshCache_HasMeshes(f); }
gref<Object> QuadBuild(Frame& f, int32_t count, int32_t first, int32_t width, int32_t height) {
  return fn::QuadMeshCache_BuildMesh(f, count, first, width, height);
}
void QuadCleanup(Frame& f) { fn::QuadMeshCache_Cleanup(f); }

// Four corners select the quad's tables and six indices; another value would take the triangle's.
const MeshCacheKind kQuads{kFpClassQuadMeshCache, kQuadsPerMesh, 4, QuadHasMeshes, QuadBuild,
                           QuadCleanup};

}  // namespace

void QuadMeshCache_ctor(Frame& f, gref<QuadMeshCache> self) { stub::MonoBehaviour_ctor(f, self); }
void QuadMeshCache_cctor(Frame&) {}
void QuadMeshCache_ScriptBody(Frame&, gref<QuadMeshCache>) {}
bool QuadMeshCache_HasMeshes(Frame& f) { return MeshCacheHasMeshes(f, kQuads); }
void QuadMeshCache_Cleanup(Frame& f) { MeshCacheCleanup(f, kQuads); }
// The array stays the cache's own: a later rebuild or clean-up nulls its elements, so fetch it
// anew for each draw.
uint32_t QuadMeshCache_GetMeshes(Frame& f, int32_t width, int32_t height) {
  return MeshCacheGetMeshes(f, kQuads, width, height);
}
gref<Object> QuadMeshCache_BuildMesh(Frame& f, int32_t count, int32_t first, int32_t width,
                                     int32_t height) {
  return MeshCacheBuildMesh(f, kQuads, count, first, width, height);
}
