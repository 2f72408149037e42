// GameScreenEffect7: the main camera's trail effect. While active it keeps a history of the
// rendered frames in a texture of the screen's size (optionally smoothed through a quarter-size
// copy), blends each new frame into it through its material and shows the history; otherwise the
// image is copied unchanged. The player character switches it on for its spotlight and resets the
// history when the spotlight ends.
#pragma once

#include "library.h"

struct GameScreenEffect7 {
  managed::EngineObject header;
  bref<Object> shader;          // 0x10: looked up by name at start when missing
  bref<Object> material;        // 0x14: made from shader at start, kept
  bref<Object> secondShader;    // 0x18: never looked up by name
  bref<Object> secondMaterial;  // 0x1C: made from secondShader at start; not drawn with
  bref<Object> historyTexture;  // 0x20: the history, at the source's size, owned by the effect
  be<float> blend;              // 0x24: clamped every active frame; feeds the blend parameter
  bbool smoothHistory;          // 0x28: the history goes through a quarter-size copy each frame
  bbool active;                 // 0x29: clear: the image is copied unchanged
  uint8_t pad2A[2];
};
GUEST_FIELD(GameScreenEffect7, shader, 0x10);
GUEST_FIELD(GameScreenEffect7, material, 0x14);
GUEST_FIELD(GameScreenEffect7, secondShader, 0x18);
GUEST_FIELD(GameScreenEffect7, secondMaterial, 0x1C);
GUEST_FIELD(GameScreenEffect7, historyTexture, 0x20);
GUEST_FIELD(GameScreenEffect7, blend, 0x24);
GUEST_FIELD(GameScreenEffect7, smoothHistory, 0x28);
GUEST_FIELD(GameScreenEffect7, active, 0x29);
GUEST_SIZE(GameScreenEffect7, 0x2C);

// The history texture's hide flags, and the divisor of the smoothing copy's size.
inline constexpr int32_t kGse7HistoryHideFlags = 13;
inline constexpr int32_t kGse7SmoothDivisor = 4;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/game_screen_effect7.functions.inc"
#include "script/fragment.h"
