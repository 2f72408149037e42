// TriangleMeshCache: the shared mesh-cache operations with three vertices per element.
#include "triangle_mesh_cache.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

// The three adapters exist so that the record below can hold plain function pointers; each passes
// its arguments on unchanged to the class's own method.
bool TriangleHasMeshes(Frame& f) { return stub::TriangleMeshCache_HasMeshes(f); }
gref<Object> TriangleBuild(Frame& f, int32_t count, int32_t first, int32_t width,
                           int32_t height) {
  return fn::TriangleMeshCache_BuildMesh(f, count, first, width, height);
}
void TriangleCleanup(Frame& f) { fn::TriangleMeshCache_Cleanup(f); }

// What makes the shared operations work on triangles: 21666 elements of three vertices make 64998
// per mesh, few enough for 16-bit indices.
const MeshCacheKind kTriangles{kFpClassTriangleMeshCache, kTrianglesPerMesh, 3,
                               TriangleHasMeshes, TriangleBuild, TriangleCleanup};

}  // namespace

void TriangleMeshCache_ctor(Frame& f, gref<TriangleMeshCache> self) {
  stub::MonoBehaviour_ctor(f, self);
}
void TriangleMeshCache_cctor(Frame&) {}
void TriangleMeshCache_ScriptBody(Frame&, gref<TriangleMeshCache>) {}
bool TriangleMeshCache_HasMeshes(Frame& f) { return MeshCacheHasMeshes(f, kTriangles); }
void TriangleMeshCache_Cleanup(Frame& f) { MeshCacheCleanup(f, kTriangles); }
uint32_t TriangleMeshCache_GetMeshes(Frame& f, int32_t width, int32_t height) {
  return MeshCacheGetMeshes(f, kTriangles, width, height);
}
// The record's build pointer leads back to this method, so MeshCacheBuildMesh has to do the
// building itself; calling that pointer from there would recurse without end.
gref<Object> TriangleMeshCache_BuildMesh(Frame& f, int32_t count, int32_t first, int32_t width,
                                         int32_t height) {
  return MeshCacheBuildMesh(f, kTriangles, count, first, width, height);
}
