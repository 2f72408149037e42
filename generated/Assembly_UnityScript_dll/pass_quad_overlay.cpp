// PassQuadOverlay: its coroutine method; the drawing is the coroutine's (quad_draw_coroutine.cpp).
#include "pass_quad_overlay.h"

#include "engine_stubs.h"
#include "quad_draw_coroutine.h"

void PassQuadOverlay_ctor(Frame& f, gref<PassQuadOverlay> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

// PassQuadOverlay::DrawQuads: a generator for this behaviour, and the enumerator it would make.
uint32_t PassQuadOverlay_DrawQuads(Frame& f, gref<PassQuadOverlay> self) {
  return StartPair<QuadDrawCoroutine, QuadDrawCoroutineEnumerator>(
      f, self, kClassQuadDrawCoroutine, fn::QuadDrawCoroutine_ctor,
      kClassQuadDrawCoroutineEnumerator, fn::QuadDrawCoroutineEnumerator_ctor);
}

void PassQuadOverlay_ScriptBody(Frame&, gref<PassQuadOverlay>) {}
