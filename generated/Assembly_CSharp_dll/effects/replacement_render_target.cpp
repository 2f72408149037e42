// ReplacementRenderTarget: every SetUp makes a new texture and hands the new one on (an earlier
// one is not released); a missing array, material or camera fails where it is used, after the
// steps before it.
#include "effects/replacement_render_target.h"

#include "engine_stubs.h"

void ReplacementRenderTarget_ctor(Frame&, gref<ReplacementRenderTarget>) {}

void ReplacementRenderTarget_SetUp(Frame& f, gref<ReplacementRenderTarget> self) {
  self->renderTexture = gref<Object>(stub::RenderTexture_NewWithFormat(
      f, kReplacementTargetWidth, kReplacementTargetHeight, kReplacementTargetDepth,
      kReplacementTargetFormat));
  const gref<ArrayOf<gref<Object>>> materials = self->materials;
  if (!materials) managed::ThrowNullReference();
  for (uint32_t i = 0; i < materials->length(); ++i) {
    stub::Material_SetTexture(f, materials->at(i).address, SlotString(f, kRrtTextureProperty),
                              self->renderTexture.raw);
  }
  stub::Camera_set_targetTexture(f, self->renderCamera.raw, self->renderTexture.raw);
  stub::Camera_SetReplacementShader(f, self->renderCamera.raw, self->replacementShader.raw,
                                    SlotString(f, kRrtReplacementTag));
}
