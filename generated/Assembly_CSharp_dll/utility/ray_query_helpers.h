// RayQueryHelpers: an engine behaviour without state; its work is in its static members, ray casts
// and a sphere test with one fixed layer mask each.
#pragma once

#include "triggers/box_volume_debug_drawing.h"
#include "library.h"

struct RayQueryHelpers {
  managed::EngineObject header;
};
GUEST_SIZE(RayQueryHelpers, 0x10);

// The layer masks of the ray-query helpers (one fixed mask per member).
constexpr int32_t kRayMask4 = 0x4;
constexpr int32_t kRayMask10 = 0x10;
constexpr int32_t kRayMask1000 = 0x1000;
constexpr int32_t kRayMask4000 = 0x4000;
constexpr int32_t kRayMask8000 = 0x8000;
constexpr int32_t kRayMask10000 = 0x10000;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "utility/ray_query_helpers.functions.inc"
#include "script/fragment.h"

// The colour of the debug rays: the ray queries' and the rotation follower's.
inline Colour RayDebugColour(Frame& f) { return DebugColourFrom(f, kRqDebugColour); }
