// MultiModeFilter: the full-screen image effect that redraws the camera image through one of six
// materials chosen each frame by `mode`: single draws (0 and negative, 1 with the source's
// anisotropic level raised for its draw, 2, 4), mode 3 with two float parameters and a chosen
// pass, mode 5 through a temporary of the source's size in two passes, and a plain copy from 6 on.
#pragma once

#include "screen_effect_base.h"

struct MultiModeFilter {
  managed::EngineObject header;
  bref<Object> mode4Shader;     // 0x10: scene data
  bref<Object> mode4Material;   // 0x14
  bref<Object> mode5Shader;     // 0x18
  bref<Object> mode5Material;   // 0x1C
  bref<Object> mode3Shader;     // 0x20
  bref<Object> mode3Material;   // 0x24
  bref<Object> mode1Shader;     // 0x28
  bref<Object> mode1Material;   // 0x2C
  bref<Object> mode2Shader;     // 0x30
  bref<Object> mode2Material;   // 0x34
  bref<Object> mode0Shader;     // 0x38
  bref<Object> mode0Material;   // 0x3C: also every negative mode
  be<int32_t> mode;             // 0x40
  bbool mode3SecondPass;        // 0x44: pass 1 instead of 0
  uint8_t pad45[3];
  be<float> mode3ParameterA;    // 0x48
  be<float> mode3ParameterB;    // 0x4C
  bbool mode5ThirdPass;         // 0x50: the second draw with pass 2 instead of 1
  uint8_t pad51[3];
};
GUEST_FIELD(MultiModeFilter, mode4Shader, 0x10);
GUEST_FIELD(MultiModeFilter, mode4Material, 0x14);
GUEST_FIELD(MultiModeFilter, mode5Shader, 0x18);
GUEST_FIELD(MultiModeFilter, mode5Material, 0x1C);
GUEST_FIELD(MultiModeFilter, mode3Shader, 0x20);
GUEST_FIELD(MultiModeFilter, mode3Material, 0x24);
GUEST_FIELD(MultiModeFilter, mode1Shader, 0x28);
GUEST_FIELD(MultiModeFilter, mode1Material, 0x2C);
GUEST_FIELD(MultiModeFilter, mode2Shader, 0x30);
GUEST_FIELD(MultiModeFilter, mode2Material, 0x34);
GUEST_FIELD(MultiModeFilter, mode0Shader, 0x38);
GUEST_FIELD(MultiModeFilter, mode0Material, 0x3C);
GUEST_FIELD(MultiModeFilter, mode, 0x40);
GUEST_FIELD(MultiModeFilter, mode3SecondPass, 0x44);
GUEST_FIELD(MultiModeFilter, mode3ParameterA, 0x48);
GUEST_FIELD(MultiModeFilter, mode3ParameterB, 0x4C);
GUEST_FIELD(MultiModeFilter, mode5ThirdPass, 0x50);
GUEST_SIZE(MultiModeFilter, 0x54);

inline constexpr uint32_t kSlotMmfRender = 0x58;
inline constexpr uint32_t kSlotMmfStart = 0x5C;
inline constexpr uint32_t kSlotMmfCheckResources = 0x60;
// The source's anisotropic level during mode 1's draw, and the level modes 1, 3 and 5 leave.
inline constexpr int32_t kMmfRaisedLevel = 4;
inline constexpr int32_t kMmfPlainLevel = 0;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "multi_mode_filter.functions.inc"
#include "script/fragment.h"
