// MeshMergeBatcher: a behaviour that, when it starts, gathers the meshes of its object and of all
// its descendants, groups their sub-meshes by the material their renderer draws them with,
// switches off the renderers that took part and draws each group as one merged mesh: on its own
// object when there is one material, else on a new child object per material.
#pragma once

#include "library.h"
#include "mesh_merge_record.h"

struct MeshMergeBatcher {
  managed::EngineObject header;
  bbool buildStrips;  // 0x10: ask each merge for one triangle strip instead of a triangle list
  uint8_t pad11[3];
};
GUEST_FIELD(MeshMergeBatcher, buildStrips, 0x10);
GUEST_SIZE(MeshMergeBatcher, 0x14);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "mesh_merge_batcher.functions.inc"
#include "script/fragment.h"
