// MeshVertexSnapshot: a plain object that keeps a copy of a mesh's positions and normals, taken
// when it is made, and writes them back into the mesh on request, as often as asked.
#pragma once

#include "library.h"

struct MeshVertexSnapshot {
  Object header;
  bref<Object> snapshotMesh;    // 0x08
  bref<Object> savedPositions;  // 0x0C: an array of 3-vectors
  bref<Object> savedNormals;    // 0x10: an array of 3-vectors
};
GUEST_FIELD(MeshVertexSnapshot, snapshotMesh, 0x08);
GUEST_FIELD(MeshVertexSnapshot, savedPositions, 0x0C);
GUEST_FIELD(MeshVertexSnapshot, savedNormals, 0x10);
GUEST_SIZE(MeshVertexSnapshot, 0x14);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "mesh_vertex_snapshot.functions.inc"
#include "script/fragment.h"
