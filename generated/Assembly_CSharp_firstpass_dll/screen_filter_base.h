// ScreenFilterBase: the base of the filters that render through one material made from one
// shader. It switches a filter off at start when the platform or the shader cannot run it,
// makes the material (hidden) on first use and destroys it when the filter is disabled; the
// field keeps the destroyed material, so the next use makes a new one.
#pragma once

#include "library.h"

struct ScreenFilterBase {
  managed::EngineObject header;
  bref<Object> shader;    // 0x10: set with the scene; never written here
  bref<Object> material;  // 0x14: made by GetMaterial
};
GUEST_FIELD(ScreenFilterBase, shader, 0x10);
GUEST_FIELD(ScreenFilterBase, material, 0x14);
GUEST_SIZE(ScreenFilterBase, 0x18);

// The hide flags of every material and persistent texture the filters make.
inline constexpr int32_t kFilterHideFlags = 13;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "screen_filter_base.functions.inc"
#include "script/fragment.h"

// For the stand-alone filters: a new hidden material from the shader (the engine's material made
// on a new object).
uint32_t NewFilterMaterial(script::Frame& f, uint32_t shader);
// The material of a lazily made pair: the one held when it is live, else a new hidden one from
// the shader, stored in the field.
uint32_t PairMaterial(script::Frame& f, bref<Object>& material, uint32_t shader);
