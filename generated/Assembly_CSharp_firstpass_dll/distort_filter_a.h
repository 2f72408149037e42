// DistortFilterA: a rotation distortion of the camera's image about a centre, through its base's
// material and the helpers' distortion blit. DistortFilterB has the same fields and render and
// its own defaults.
#pragma once

#include "screen_filter_base.h"

struct DistortFilterA {
  ScreenFilterBase base;  // 0x00: the shader and the material
  Vector2 radius;         // 0x18: the distortion's extent along x and y
  be<float> angle;        // 0x20: degrees
  Vector2 centre;         // 0x24: in the image's unit coordinates
};
GUEST_FIELD(DistortFilterA, radius, 0x18);
GUEST_FIELD(DistortFilterA, angle, 0x20);
GUEST_FIELD(DistortFilterA, centre, 0x24);
GUEST_SIZE(DistortFilterA, 0x2C);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "distort_filter_a.functions.inc"
#include "script/fragment.h"

// The render of both distortion filters: the distortion blit of the settings through the base's
// material. The five defaults are stored from consecutive slots (radius x and y, angle, centre x
// and y).
void DistortFilterRender(script::Frame& f, uint32_t self, uint32_t source, uint32_t destination);
void DistortFilterDefaults(script::Frame& f, uint32_t self, uint32_t first_default_slot);
