// MeshMergeRecord: one source mesh of a merge, the sub-mesh whose indices it gives and the matrix
// that places the mesh in the merged mesh's space. A value type: copied whole on every read from
// an array and every store into one; a new record is cleared whole before its fields are set.
#pragma once

#include "library.h"

struct MeshMergeRecord {
  bref<Object> sourceMesh;    // 0x00: the mesh; empty or destroyed: every pass skips the record
  be<int32_t> subMeshSlot;    // 0x04
  Matrix4x4 placementMatrix;  // 0x08: the source mesh's space into the merged mesh's
};
GUEST_FIELD(MeshMergeRecord, sourceMesh, 0x00);
GUEST_FIELD(MeshMergeRecord, subMeshSlot, 0x04);
GUEST_FIELD(MeshMergeRecord, placementMatrix, 0x08);
GUEST_SIZE(MeshMergeRecord, 72);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "mesh_merge_record.functions.inc"
#include "script/fragment.h"
