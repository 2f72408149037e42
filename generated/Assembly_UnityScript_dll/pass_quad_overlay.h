// PassQuadOverlay: draws one quad per pass of its material each time its coroutine
// (QuadDrawCoroutine) resumes, over the unit square of an orthographic projection; a behaviour
// without a material gets one made from the class's shader text. The coroutine starts when the
// behaviour starts.
#pragma once

#include "library.h"

struct PassQuadOverlay {
  managed::EngineObject header;
  bref<Object> overlayMaterial;  // 0x10: the material whose passes draw the quad
};
GUEST_FIELD(PassQuadOverlay, overlayMaterial, 0x10);
GUEST_SIZE(PassQuadOverlay, 0x14);

inline constexpr uint32_t kSlotPqoScriptBody = 0x38;
inline constexpr uint32_t kSlotPqoDrawQuads = 0x3C;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "pass_quad_overlay.functions.inc"
#include "script/fragment.h"
