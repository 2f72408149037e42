// ScreenRenderTarget: gives its own camera a render texture of the screen's size, made once.
#pragma once

#include "library.h"

struct ScreenRenderTarget {
  managed::EngineObject header;
  bref<Object> renderTexture;  // 0x10: made by the first SetUp
};
GUEST_FIELD(ScreenRenderTarget, renderTexture, 0x10);
GUEST_SIZE(ScreenRenderTarget, 0x14);

inline constexpr int32_t kScreenTargetDepth = 7;
inline constexpr int32_t kScreenTargetSetting = 0;  // the texture's depth setting afterwards

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "effects/screen_render_target.functions.inc"
#include "script/fragment.h"
