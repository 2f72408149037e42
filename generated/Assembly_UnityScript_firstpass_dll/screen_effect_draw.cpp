// ScreenEffectDraw: the camera plane, the quad and the edge strips, each drawn once per pass of
// the material (the pass count read before each pass).
#include "screen_effect_draw.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

// The quad's four corners, each texture coordinate set right before its vertex: (0, vA) at
// (x1, y1), (uA, vA) at (x2, y1), (uB, 0) at (x2, y2), (0, 0) at (x1, y2).
struct Corners {
  float x1, x2, y1, y2;
  float za, zb, zc, zd;
};

void DrawPasses(Frame& f, uint32_t material, const Corners& c, uint32_t va_slot, uint32_t ua_slot,
                uint32_t ub_slot) {
  for (int32_t pass = 0; pass < stub::Material_get_passCount(f, material); ++pass) {
    stub::Material_SetPass(f, material, pass);
    stub::GL_Begin(f, kSebQuads);
    const float va = SlotFloat(f, va_slot), vb = 0.0f;
    stub::GL_TexCoord2(f, 0.0f, va);
    stub::GL_Vertex3(f, c.x1, c.y1, c.za);
    stub::GL_TexCoord2(f, SlotFloat(f, ua_slot), va);
    stub::GL_Vertex3(f, c.x2, c.y1, c.zb);
    stub::GL_TexCoord2(f, SlotFloat(f, ub_slot), vb);
    stub::GL_Vertex3(f, c.x2, c.y2, c.zc);
    stub::GL_TexCoord2(f, 0.0f, vb);
    stub::GL_Vertex3(f, c.x1, c.y2, c.zd);
    stub::GL_End(f);
  }
}

}  // namespace

void ScreenEffectDraw_ctor(Frame& f, gref<ScreenEffectDraw> self) {
  stub::MonoBehaviour_ctor(f, self);
}

// ScreenEffectDraw::.cctor: the shared object, allocated and not constructed.
void ScreenEffectDraw_cctor(Frame& f) {
  const uint32_t shared = stub::Runtime_NewObject(f, SlotClass(f, kSedSharedClass));
  script::Statics<ScreenEffectDrawStatics>(f, SlotClass(f, kFpClassScreenEffectDraw))
      ->sharedObject = gref<Object>(shared);
}

void ScreenEffectDraw_NoOp(Frame&, gref<ScreenEffectDraw>) {}

void ScreenEffectDraw_ScriptBody(Frame&, gref<ScreenEffectDraw>) {}

void ScreenEffectDraw_LogNotice(Frame& f, uint32_t, uint32_t, uint32_t) {
  stub::Debug_Log(f, SlotString(f, kSedNotice));
}

// ScreenEffectDraw::DrawCameraPlane: the camera's projection loaded over the identity, and a
// quad at depth -d spanning the view there: half height d × tan θ with θ = k72c × k728 × the
// field of view, half width that times the aspect.
void ScreenEffectDraw_DrawCameraPlane(Frame& f, float distance, uint32_t texture,
                                      uint32_t destination, uint32_t material, uint32_t camera) {
  stub::RenderTexture_set_active(f, destination);
  stub::Material_SetTexture(f, material, SlotString(f, kSedTextureName), texture);
  stub::GL_PushMatrix(f);
  stub::GL_LoadIdentity(f);
  stub::GL_LoadProjectionMatrix(f, stub::Camera_get_projectionMatrix(f, camera));
  using script::ToSingle;
  using script::Widen;
  const float theta =
      ToSingle(Widen(SlotFloat(f, kSedPlaneAngleRadians)) *
               (Widen(SlotFloat(f, kSedPlaneAngleHalf)) *
                Widen(stub::Camera_get_fieldOfView(f, camera))));
  const double cosine = Widen(stub::Mathf_Cos(f, theta));
  const float t = ToSingle(cosine / Widen(stub::Mathf_Sin(f, theta)));
  const float a = stub::Camera_get_aspect(f, camera);
  const double s = Widen(SlotFloat(f, kSedPlaneScale)) * Widen(distance);
  const float xl = ToSingle(s * ToSingle(Widen(a) / -Widen(t)));
  const float xr = ToSingle(s * ToSingle(Widen(a) / Widen(t)));
  const float yb = ToSingle(s * ToSingle(Widen(SlotFloat(f, kSedPlaneBottom)) / -Widen(t)));
  const float yt = ToSingle(s * ToSingle(Widen(SlotFloat(f, kSedPlaneTop)) / Widen(t)));
  const float z = -distance;
  DrawPasses(f, material, {xl, xr, yb, yt, z, z, z, z}, kSedPlaneVA, kSedPlaneUA, kSedPlaneUB);
  stub::GL_PopMatrix(f);
}

void ScreenEffectDraw_DrawEdgeQuads(Frame& f, uint32_t destination, uint32_t material) {
  DrawEdgeStrips(f, destination, material, kSedEdgeShift);
}

// ScreenEffectDraw::DrawQuad: the coordinates as given (a reversed pair mirrors the quad).
void ScreenEffectDraw_DrawQuad(Frame& f, float x1, float x2, float y1, float y2, uint32_t texture,
                               uint32_t destination, uint32_t material) {
  stub::RenderTexture_set_active(f, destination);
  stub::Material_SetTexture(f, material, SlotString(f, kSedTextureName), texture);
  stub::GL_PushMatrix(f);
  stub::GL_LoadOrtho(f);
  DrawPasses(f, material,
             {x1, x2, y1, y2, SlotFloat(f, kSedQuadZ1), SlotFloat(f, kSedQuadZ2),
              SlotFloat(f, kSedQuadZ3), SlotFloat(f, kSedQuadZ4)},
             kSedQuadVA, kSedQuadUA, kSedQuadUB);
  stub::GL_PopMatrix(f);
}
