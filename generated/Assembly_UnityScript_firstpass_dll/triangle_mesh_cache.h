// TriangleMeshCache: the mesh cache of quad_mesh_cache.h for triangles (three vertices each, at
// most 21666 per mesh); nothing in the game asks it for meshes.
#pragma once

#include "quad_mesh_cache.h"

struct TriangleMeshCache {
  managed::EngineObject header;  // no fields of its own
};
GUEST_SIZE(TriangleMeshCache, 0x10);
using TriangleMeshCacheStatics = MeshCacheStatics;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "triangle_mesh_cache.functions.inc"
#include "script/fragment.h"
