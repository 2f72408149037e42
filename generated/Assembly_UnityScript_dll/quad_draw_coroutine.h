// QuadDrawCoroutine: the coroutine pair of PassQuadOverlay, an endless loop of wait, then draw.
// The first step only yields a wait for the end of the frame; each later step (resume state 2)
// makes the overlay's material when it has none, draws one quad per pass of it, and yields again.
#pragma once

#include "coroutine_pair.h"
#include "library.h"

struct PassQuadOverlay;

struct QuadDrawCoroutine {
  Object header;
  bref<PassQuadOverlay> owner;  // 0x08
};
GUEST_FIELD(QuadDrawCoroutine, owner, 0x08);
GUEST_SIZE(QuadDrawCoroutine, 0x0C);

struct QuadDrawCoroutineEnumerator {
  Object header;
  bref<Object> current;         // 0x08 (ScriptEnumerator)
  be<int32_t> state;            // 0x0C (ScriptEnumerator): 0, 2; 1 finished
  bref<PassQuadOverlay> owner;  // 0x10
  be<int32_t> passIndex;        // 0x14: the material pass being drawn
};
GUEST_FIELD(QuadDrawCoroutineEnumerator, current, 0x08);
GUEST_FIELD(QuadDrawCoroutineEnumerator, state, 0x0C);
GUEST_FIELD(QuadDrawCoroutineEnumerator, owner, 0x10);
GUEST_FIELD(QuadDrawCoroutineEnumerator, passIndex, 0x14);
GUEST_SIZE(QuadDrawCoroutineEnumerator, 0x18);

// The resume state after the wait, where the drawing follows.
inline constexpr int32_t kQuadDrawAfterWait = kFirstResumeState;
inline constexpr uint32_t kSlotQuadDrawCoroutineCreateEnumerator = 0x38;
// The immediate drawing's primitive of four vertices each.
inline constexpr int32_t kQuadPrimitive = 7;
// The shader text's pieces: eight literal slots, the last one used twice.
inline constexpr uint32_t kQuadShaderPieceCount = 8;

#define FN_LIBRARY kAssemblyUnityScript
#define FN_FRAGMENT "quad_draw_coroutine.functions.inc"
#include "script/fragment.h"
