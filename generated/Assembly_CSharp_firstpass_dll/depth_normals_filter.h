// DepthNormalsFilter: asks its camera for the depth texture when enabled and renders, through one
// material of five passes, a first pass at the source's size divided by a factor (with the
// camera's far-plane frustum vector, a noise texture's tiling and four settings), an optional
// separable blur of it in two steps of pass 3, and a composite of pass 4 from the source with
// that result as an input texture.
#pragma once

#include "screen_filter_base.h"

struct DepthNormalsFilter {
  managed::EngineObject header;
  bref<Object> filterShader;     // 0x10
  bref<Object> filterMaterial;   // 0x14: made by CreateMaterial
  bref<Object> noiseTexture;     // 0x18: bound when the material is made; may be none
  be<float> parameterX;          // 0x1C
  be<int32_t> firstPassIndex;    // 0x20: never clamped
  be<float> parameterW;          // 0x24
  be<int32_t> blurSize;          // 0x28: clamped to 0..4 at every render
  be<int32_t> downsampleFactor;  // 0x2C: clamped to 1..6 at every render
  be<float> parameterZDivisor;   // 0x30
  be<float> parameterY;          // 0x34
  bbool supported;               // 0x38: the start's verdict
  uint8_t pad39[3];              // 0x39
};
GUEST_FIELD(DepthNormalsFilter, filterShader, 0x10);
GUEST_FIELD(DepthNormalsFilter, noiseTexture, 0x18);
GUEST_FIELD(DepthNormalsFilter, parameterX, 0x1C);
GUEST_FIELD(DepthNormalsFilter, firstPassIndex, 0x20);
GUEST_FIELD(DepthNormalsFilter, blurSize, 0x28);
GUEST_FIELD(DepthNormalsFilter, downsampleFactor, 0x2C);
GUEST_FIELD(DepthNormalsFilter, parameterY, 0x34);
GUEST_FIELD(DepthNormalsFilter, supported, 0x38);
GUEST_SIZE(DepthNormalsFilter, 0x3C);

inline constexpr int32_t kDnfDefaultFirstPass = 1;
inline constexpr int32_t kDnfDefaultBlurSize = 2;
inline constexpr int32_t kDnfDefaultDownsample = 2;
inline constexpr int32_t kDnfDepthBit = 2;  // asks the camera for the depth texture
inline constexpr int32_t kDnfDepthFormat = 1;
inline constexpr int32_t kDnfPassCount = 5;
inline constexpr int32_t kDnfBlurPass = 3;
inline constexpr int32_t kDnfCompositePass = 4;
inline constexpr int32_t kDnfDownsampleMin = 1, kDnfDownsampleMax = 6;
inline constexpr int32_t kDnfBlurMin = 0, kDnfBlurMax = 4;

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "depth_normals_filter.functions.inc"
#include "script/fragment.h"
