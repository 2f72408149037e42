// QuadMeshCache: the process's one set of engine meshes that together hold a grid of quads, one
// per texel of a target of a given size, kept between frames so that the quad-splat drawing need
// not build geometry every frame. TriangleMeshCache (triangle_mesh_cache.h) is the same cache for
// triangles; both are used only through their static operations, which share the code below.
//
// A mesh holds at most the cap of its kind. Each quad's (triangle's) vertices all stand at the
// centre of its texel, in the target's unit square ((x + 0.5) / width, (y + 0.5) / height, 0);
// the texture coordinate of a vertex tells its corner ((0, 0), (1, 0), (1, 1), (0, 1) for a quad,
// (0, 0), (1, 0), (0.5, 1) for a triangle), so that a shader finds both the texel it stands for
// and where to move the corner. Quads are drawn as two triangles (0 1 2, 0 2 3).
#pragma once

#include "library.h"
#include "screen_effect_base.h"

struct QuadMeshCache {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(QuadMeshCache, 0x10);

// The statics of either cache.
struct MeshCacheStatics {
  bref<ArrayOf<gref<Object>>> meshes;  // 0x00: null when none are built or after the clean-up
  be<int32_t> cachedCount;             // 0x04: the quads (triangles) the meshes were built for
};
GUEST_FIELD(MeshCacheStatics, meshes, 0x00);
GUEST_FIELD(MeshCacheStatics, cachedCount, 0x04);
GUEST_SIZE(MeshCacheStatics, 8);
using QuadMeshCacheStatics = MeshCacheStatics;

// What tells the two caches apart.
struct MeshCacheKind {
  uint32_t class_slot;  // the cache's own class (its statics)
  int32_t cap;          // quads (triangles) per mesh at most
  int32_t corners;      // vertices per quad (triangle)
  bool (*has_meshes)(script::Frame&);  // the cache's own presence test, through its stub
  gref<Object> (*build_mesh)(script::Frame&, int32_t, int32_t, int32_t, int32_t);
  void (*cleanup)(script::Frame&);
};
inline constexpr int32_t kQuadsPerMesh = 65000 / 6;       // 10833
inline constexpr int32_t kTrianglesPerMesh = 65000 / 3;   // 21666
inline constexpr int32_t kMeshHideFlags = 4;

bool MeshCacheHasMeshes(script::Frame& f, const MeshCacheKind& kind);
void MeshCacheCleanup(script::Frame& f, const MeshCacheKind& kind);
// The meshes of a width × height grid: the cached ones when they are intact and were built for
// that many; otherwise the old ones destroyed and new ones built, one per cap.
uint32_t MeshCacheGetMeshes(script::Frame& f, const MeshCacheKind& kind, int32_t width,
                            int32_t height);
// One mesh of `count` quads (triangles), from the grid's element `first` on.
gref<Object> MeshCacheBuildMesh(script::Frame& f, const MeshCacheKind& kind, int32_t count,
                                int32_t first, int32_t width, int32_t height);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "quad_mesh_cache.functions.inc"
#include "script/fragment.h"
