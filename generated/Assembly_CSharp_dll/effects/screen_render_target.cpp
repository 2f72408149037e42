// ScreenRenderTarget: the texture is made only while none exists (the engine's equality with
// null: missing or destroyed), at the screen's size read width first.
#include "effects/screen_render_target.h"

#include "engine_stubs.h"

void ScreenRenderTarget_ctor(Frame&, gref<ScreenRenderTarget>) {}

void ScreenRenderTarget_SetUp(Frame& f, gref<ScreenRenderTarget> self) {
  if (!stub::Object_op_Equality(f, self->renderTexture.raw, 0)) return;
  const int32_t width = stub::Screen_get_width(f);
  const int32_t height = stub::Screen_get_height(f);
  self->renderTexture = gref<Object>(stub::RenderTexture_New(f, width, height, kScreenTargetDepth));
  stub::RenderTexture_set_depth(f, self->renderTexture.raw, kScreenTargetSetting);
  const uint32_t camera = stub::Component_get_camera(f, self.address);
  stub::Camera_set_targetTexture(f, camera, self->renderTexture.raw);
  stub::Camera_set_depth(f, stub::Component_get_camera(f, self.address), SlotFloat(f, kSrtCameraDepth));
  stub::RenderTexture_Create(f, self->renderTexture.raw);
}

void ScreenRenderTarget_Update(Frame&, gref<ScreenRenderTarget>) {}
