// QuadDrawCoroutine: the overlay's material, its quads and the waits between them.
#include "quad_draw_coroutine.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "pass_quad_overlay.h"
#include "player/managed/exception.h"

void QuadDrawCoroutine_ctor(Frame&, gref<QuadDrawCoroutine> self, gref<PassQuadOverlay> owner) {
  ConstructGenerator(self, owner);
}

// QuadDrawCoroutine::CreateEnumerator: a new enumerator in state 0 for the same overlay.
uint32_t QuadDrawCoroutine_CreateEnumerator(Frame& f, gref<QuadDrawCoroutine> self) {
  return NewEnumerator<QuadDrawCoroutineEnumerator>(f, kClassQuadDrawCoroutineEnumerator,
                                                    fn::QuadDrawCoroutineEnumerator_ctor,
                                                    self->owner.get());
}

void QuadDrawCoroutineEnumerator_ctor(Frame&, gref<QuadDrawCoroutineEnumerator> self,
                                      gref<PassQuadOverlay> owner) {
  ConstructEnumerator(self, owner);
}

namespace {

// The shader text: the eight pieces in order, then the last once more, joined two at a time.
StringRef OverlayShaderText(Frame& f) {
  StringRef text = SlotString(f, kPqoShaderPieces);
  for (uint32_t i = 1; i < kQuadShaderPieceCount; ++i) {
    text = stub::String_Concat2(f, text, SlotString(f, kPqoShaderPieces + i));
  }
  return stub::String_Concat2(f, text, SlotString(f, kPqoShaderPieces + kQuadShaderPieceCount - 1));
}

// One quad over the unit square, its corners in order.
void DrawQuad(Frame& f) {
  stub::GL_Begin(f, kQuadPrimitive);
  stub::GL_Vertex3(f, 0.0f, 0.0f, SlotFloat(f, kPqoCornerDepths));
  stub::GL_Vertex3(f, 1.0f, 0.0f, SlotFloat(f, kPqoCornerDepths + 1));
  stub::GL_Vertex3(f, 1.0f, 1.0f, SlotFloat(f, kPqoCornerDepths + 2));
  stub::GL_Vertex3(f, 0.0f, 1.0f, SlotFloat(f, kPqoCornerDepths + 3));
  stub::GL_End(f);
}

// The draw step: the material made when the overlay holds none, then one quad per pass.
void DrawPasses(Frame& f, gref<QuadDrawCoroutineEnumerator> self) {
  if (!stub::Object_op_Implicit(f, self->owner->overlayMaterial.get().address)) {
    self->owner->overlayMaterial = gref<Object>(stub::Material_Create(f, OverlayShaderText(f)));
  }
  stub::GL_PushMatrix(f);
  stub::GL_LoadOrtho(f);
  self->passIndex = 0;
  while (self->passIndex <
         stub::Material_get_passCount(f, self->owner->overlayMaterial.get().address)) {
    stub::Material_SetPass(f, self->owner->overlayMaterial.get().address, self->passIndex);
    DrawQuad(f);
    self->passIndex = managed::CheckedAdd(self->passIndex, 1);
  }
  stub::GL_PopMatrix(f);
}

}  // namespace

// QuadDrawCoroutine::Step: finished, nothing; after a wait the draw step, then a new wait; any
// other state the wait alone.
bool QuadDrawCoroutineEnumerator_Step(Frame& f, gref<QuadDrawCoroutineEnumerator> self) {
  switch (self->state) {
    case kEnumeratorFinished: return false;
    case kQuadDrawAfterWait: DrawPasses(f, self); break;
    default: break;
  }
  return YieldFrom(self, kQuadDrawAfterWait,
                   managed::NewObject(SlotClass(f, kClassWaitForEndOfFrame)));
}
