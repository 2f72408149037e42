// ScreenFilterHelpers: the static blits of the filters. The distortion blit hands its material a
// rotation matrix, a centre-radius vector and a scaled angle, mirrored for a source whose rows
// run the other way, then blits through it; the two others are the engine's blits.
#pragma once

#include "library.h"

struct ScreenFilterHelpers {
  Object header;
};
GUEST_SIZE(ScreenFilterHelpers, 0x08);

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "screen_filter_helpers.functions.inc"
#include "script/fragment.h"

// For every filter: a 4-vector and a colour built in the caller's storage by the engine's
// constructors.
Vector4 FilterVector(script::Frame& f, float x, float y, float z, float w);
Colour FilterColour(script::Frame& f, float r, float g, float b, float a);
// A render texture's width and height, read in that order, each divided by `divisor` (signed
// division, toward zero).
struct FilterSize {
  int32_t width, height;
};
FilterSize SizeOf(script::Frame& f, uint32_t texture, int32_t divisor = 1);
