// FullScreenQuad::Draw: the pass count is read again before every pass (a signed comparison);
// a material of no passes draws nothing but the matrices are still saved and restored.
#include "effects/full_screen_quad.h"

#include "engine_stubs.h"

void FullScreenQuad_ctor(Frame&, gref<FullScreenQuad>) {}

void FullScreenQuad_Draw(Frame& f, gref<FullScreenQuad> self) {
  if (!stub::Object_op_Implicit(f, self->material.raw)) {
    self->material = gref<Object>(stub::Material_Create(f, SlotString(f, kFsqShaderSource)));
  }
  stub::GL_PushMatrix(f);
  stub::GL_LoadOrtho(f);
  for (int32_t pass = 0; pass < stub::Material_get_passCount(f, self->material.raw); ++pass) {
    stub::Material_SetPass(f, self->material.raw, pass);
    stub::GL_Begin(f, kFsqQuads);
    for (uint32_t corner = 0; corner < 4; ++corner) {
      const uint32_t at = kFsqCorners + 3 * corner;
      stub::GL_Vertex3(f, SlotFloat(f, at), SlotFloat(f, at + 1), SlotFloat(f, at + 2));
    }
    stub::GL_End(f);
  }
  stub::GL_PopMatrix(f);
}
