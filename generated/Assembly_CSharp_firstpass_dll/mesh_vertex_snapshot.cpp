// MeshVertexSnapshot: the copies taken and written back.
#include "mesh_vertex_snapshot.h"

#include "engine_stubs.h"

// Reading a mesh's vertices or normals gives fresh arrays, so later edits to the mesh leave the
// saved ones as they were; a restore writes both back and touches no other vertex data.
void MeshVertexSnapshot_ctor(Frame& f, gref<MeshVertexSnapshot> self, uint32_t mesh) {
  self->snapshotMesh = gref<Object>(mesh);
  self->savedPositions = gref<Object>(stub::Mesh_get_vertices(f, mesh));
  self->savedNormals = gref<Object>(stub::Mesh_get_normals(f, mesh));
}

void MeshVertexSnapshot_RestoreMesh(Frame& f, gref<MeshVertexSnapshot> self) {
  stub::Mesh_set_vertices(f, self->snapshotMesh.raw, self->savedPositions.raw);
  stub::Mesh_set_normals(f, self->snapshotMesh.raw, self->savedNormals.raw);
}
