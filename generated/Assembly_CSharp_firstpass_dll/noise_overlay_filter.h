// NoiseOverlayFilter: draws the camera's image into the destination in one blit through a
// material with two tiled overlay textures (the first at a new random offset every frame, the
// second at a random base offset that a countdown re-draws, jittered every frame) and a level
// vector of two random values between bounds. Its primary material renders unless the alternate
// one is chosen and its shader is supported.
#pragma once

#include "screen_filter_base.h"

struct NoiseOverlayFilter {
  managed::EngineObject header;
  bref<Object> firstOverlayTexture;   // 0x10
  bref<Object> secondOverlayTexture;  // 0x14
  bref<Object> primaryShader;         // 0x18
  bref<Object> alternateShader;       // 0x1C: may be unsupported
  bref<Object> primaryMaterial;       // 0x20
  bref<Object> alternateMaterial;     // 0x24
  bbool usePrimaryMaterial;           // 0x28
  bbool alternateUnsupported;         // 0x29: set by the start when the alternate cannot run
  uint8_t pad2A[2];                   // 0x2A
  be<float> firstLevelMin;            // 0x2C: the seven settings, each clamped at every render
  be<float> firstLevelMax;            // 0x30
  be<float> firstOverlaySize;         // 0x34
  be<float> secondLevelMin;           // 0x38
  be<float> secondLevelMax;           // 0x3C
  be<float> offsetRedrawRate;         // 0x40
  be<float> offsetJitter;             // 0x44
  be<float> offsetTimeLeft;           // 0x48: seconds until the base offset is re-drawn
  be<float> secondOffsetX;            // 0x4C
  be<float> secondOffsetY;            // 0x50
};
GUEST_FIELD(NoiseOverlayFilter, firstOverlayTexture, 0x10);
GUEST_FIELD(NoiseOverlayFilter, alternateMaterial, 0x24);
GUEST_FIELD(NoiseOverlayFilter, usePrimaryMaterial, 0x28);
GUEST_FIELD(NoiseOverlayFilter, alternateUnsupported, 0x29);
GUEST_FIELD(NoiseOverlayFilter, firstLevelMin, 0x2C);
GUEST_FIELD(NoiseOverlayFilter, offsetJitter, 0x44);
GUEST_FIELD(NoiseOverlayFilter, secondOffsetY, 0x50);
GUEST_SIZE(NoiseOverlayFilter, 0x54);

// The settings in the order they are clamped, with the slot of each one's default; its range's
// bounds follow the default (lower, upper).
struct NoiseOverlaySetting {
  be<float> NoiseOverlayFilter::*field;
  uint32_t default_slot;
};

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "noise_overlay_filter.functions.inc"
#include "script/fragment.h"
