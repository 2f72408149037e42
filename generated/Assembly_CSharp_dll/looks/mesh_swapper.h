// MeshSwapper: shows one of its parts (objects with a renderer) at a time.
#pragma once

#include "library.h"

struct MeshSwapper {
  managed::EngineObject header;
  bref<ArrayOf<gref<Object>>> parts;  // 0x10
  be<int32_t> currentIndex;           // 0x14: the part switched on last
};
GUEST_FIELD(MeshSwapper, parts, 0x10);
GUEST_FIELD(MeshSwapper, currentIndex, 0x14);
GUEST_SIZE(MeshSwapper, 0x18);

// MeshSwapSet's call sites, fixed: the enabled query and the two renderer switches.
constexpr uint32_t kMeshSwapEnabledReturn = 0x8807C7D0u;
constexpr uint32_t kMeshSwapHideReturn = 0x8807C868u;
constexpr uint32_t kMeshSwapShowReturn = 0x8807C8A8u;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "looks/mesh_swapper.functions.inc"
#include "script/fragment.h"
