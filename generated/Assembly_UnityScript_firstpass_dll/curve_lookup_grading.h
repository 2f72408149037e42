// CurveLookupGrading: the full-screen image effect that bakes seven curves into three small grey
// lookup textures (rows 0 to 2 of two 256 x 4 lookups, the one row of a 256 x 1 lookup) and draws
// the camera image through a material that reads them: the plain material, or the depth material
// with all three lookups and the camera's depth image; an optional colour pass with two colours
// draws the result into the destination from a temporary.
#pragma once

#include "screen_effect_base.h"

struct CurveLookupGrading {
  managed::EngineObject header;
  bref<Object> primaryRow0Curve;     // 0x10: scene data (every curve and shader)
  bref<Object> primaryRow1Curve;     // 0x14
  bref<Object> primaryRow2Curve;     // 0x18
  bref<Object> singleRowCurve;       // 0x1C
  bref<Object> secondaryRow0Curve;   // 0x20
  bref<Object> secondaryRow1Curve;   // 0x24
  bref<Object> secondaryRow2Curve;   // 0x28
  bref<Object> plainMaterial;        // 0x2C
  bref<Object> depthMaterial;        // 0x30
  bref<Object> colourPassMaterial;   // 0x34
  bref<Object> primaryLookup;        // 0x38: 256 x 4
  bref<Object> secondaryLookup;      // 0x3C: 256 x 4
  bref<Object> singleRowLookup;      // 0x40: 256 x 1
  bref<Object> depthShader;          // 0x44
  bref<Object> plainShader;          // 0x48
  bref<Object> colourPassShader;     // 0x4C
  bbool depthMode;                   // 0x50
  bbool colourPass;                  // 0x51
  uint8_t pad52[2];
  Colour colourPassColour1;          // 0x54
  Colour colourPassColour2;          // 0x64
  be<int32_t> reservedValue;         // 0x74: read by nothing
  bbool reservedFlag;                // 0x78: read by nothing
  bbool bakePending;                 // 0x79: the next render bakes first
  uint8_t pad7A[2];
};
GUEST_FIELD(CurveLookupGrading, primaryRow0Curve, 0x10);
GUEST_FIELD(CurveLookupGrading, secondaryRow2Curve, 0x28);
GUEST_FIELD(CurveLookupGrading, plainMaterial, 0x2C);
GUEST_FIELD(CurveLookupGrading, primaryLookup, 0x38);
GUEST_FIELD(CurveLookupGrading, singleRowLookup, 0x40);
GUEST_FIELD(CurveLookupGrading, depthShader, 0x44);
GUEST_FIELD(CurveLookupGrading, colourPassShader, 0x4C);
GUEST_FIELD(CurveLookupGrading, depthMode, 0x50);
GUEST_FIELD(CurveLookupGrading, colourPass, 0x51);
GUEST_FIELD(CurveLookupGrading, colourPassColour1, 0x54);
GUEST_FIELD(CurveLookupGrading, colourPassColour2, 0x64);
GUEST_FIELD(CurveLookupGrading, reservedValue, 0x74);
GUEST_FIELD(CurveLookupGrading, reservedFlag, 0x78);
GUEST_FIELD(CurveLookupGrading, bakePending, 0x79);
GUEST_SIZE(CurveLookupGrading, 0x7C);

inline constexpr uint32_t kSlotClgRender = 0x58;
inline constexpr uint32_t kSlotClgRebake = 0x5C;
inline constexpr uint32_t kSlotClgBakeCurves = 0x60;
inline constexpr uint32_t kSlotClgEnable = 0x64;
inline constexpr uint32_t kSlotClgCheckResources = 0x68;
inline constexpr uint32_t kSlotClgEmptyHandler = 0x6C;
inline constexpr uint32_t kSlotClgStart = 0x70;
// The lookups: 256 texels wide, four rows (one for the single-row lookup), format 5 (32-bit
// colour with alpha), no mipmaps, clamped at the edges, hidden like the base's materials.
inline constexpr int32_t kClgLookupWidth = 256;
inline constexpr int32_t kClgLookupRows = 4;
inline constexpr int32_t kClgTextureFormat = 5;
inline constexpr int32_t kClgWrapClamp = 1;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "curve_lookup_grading.functions.inc"
#include "script/fragment.h"
