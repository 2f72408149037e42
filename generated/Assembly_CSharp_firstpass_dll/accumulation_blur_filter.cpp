// AccumulationBlurFilter: the trail texture's life and the blend of each frame into it.
#include "accumulation_blur_filter.h"

#include "engine_stubs.h"
#include "screen_filter_helpers.h"

namespace {

// The trail texture is made anew when it is missing, or its width, or else its height, is not
// the source's.
bool TrailOutOfDate(Frame& f, uint32_t trail, uint32_t source) {
  if (stub::Object_op_Equality(f, trail, 0)) return true;
  const int32_t trail_width = stub::RenderTexture_get_width(f, trail);
  if (trail_width != stub::RenderTexture_get_width(f, source)) return true;
  const int32_t trail_height = stub::RenderTexture_get_height(f, trail);
  return trail_height != stub::RenderTexture_get_height(f, source);
}

}  // namespace

void AccumulationBlurFilter_ctor(Frame& f, gref<AccumulationBlurFilter> self) {
  self->blendAmount = SlotFloat(f, kAbfBlendDefault);
  fn::ScreenFilterBase_ctor(f, self.address);
}

// Without render textures the filter is off and its base's checks are not made.
void AccumulationBlurFilter_Start(Frame& f, gref<AccumulationBlurFilter> self) {
  if (!stub::SystemInfo_get_supportsRenderTextures(f)) {
    stub::Behaviour_set_enabled(f, self.address, false);
    return;
  }
  fn::ScreenFilterBase_Start(f, self.address);
}

// The trail texture is destroyed untested (none is nothing to destroy); the field keeps it.
void AccumulationBlurFilter_Disable(Frame& f, gref<AccumulationBlurFilter> self) {
  fn::ScreenFilterBase_Disable(f, self.address);
  stub::Object_DestroyImmediate(f, self->trailTexture.raw);
}

void AccumulationBlurFilter_Render(Frame& f, gref<AccumulationBlurFilter> self, uint32_t source,
                                   uint32_t destination) {
  if (TrailOutOfDate(f, self->trailTexture.raw, source)) {
    stub::Object_DestroyImmediate(f, self->trailTexture.raw);
    const FilterSize size = SizeOf(f, source);
    self->trailTexture = gref<Object>(stub::RenderTexture_New(f, size.width, size.height, 0));
    stub::Object_set_hideFlags(f, self->trailTexture.raw, kFilterHideFlags);
    stub::Graphics_Blit(f, source, self->trailTexture.raw);
  }
  if (self->softenTrail) {
    const FilterSize quarter = SizeOf(f, source, kAbfSoftenDivisor);
    const uint32_t soft = stub::RenderTexture_GetTemporary(f, quarter.width, quarter.height, 0);
    stub::Graphics_Blit(f, self->trailTexture.raw, soft);
    stub::Graphics_Blit(f, soft, self->trailTexture.raw);
    stub::RenderTexture_ReleaseTemporary(f, soft);
  }
  self->blendAmount = stub::Mathf_ClampFloat(f, self->blendAmount, SlotFloat(f, kAbfBlendMin),
                                             SlotFloat(f, kAbfBlendMax));
  stub::Material_SetTexture(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                            SlotString(f, kAbfTextureName), self->trailTexture.raw);
  stub::Material_SetFloat(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                          SlotString(f, kAbfAmountName),
                          script::ToSingle(script::Widen(SlotFloat(f, kAbfBlendMinuend)) -
                                           script::Widen(self->blendAmount)));
  stub::Graphics_BlitMaterial(f, source, self->trailTexture.raw,
                              fn::ScreenFilterBase_GetMaterial(f, self.address));
  stub::Graphics_Blit(f, self->trailTexture.raw, destination);
}
