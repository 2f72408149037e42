// MultiModeFilter: six materials made through the base every frame, and the draw of the mode.
#include "multi_mode_filter.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

namespace {

// The material of one shader/material pair, stored as the base gives it (none included).
void Refresh(Frame& f, gref<MultiModeFilter> self, bref<Object>& shader, bref<Object>& material) {
  // The current material goes in with its shader and the field is then overwritten by the result,
  // so each draw uses what the latest check returned.
  material = gref<Object>(
      EffectMaterial(f, self.address, shader.get().address, material.get().address));
}

}  // namespace

// The base constructor runs before the effect's own defaults. The two pass switches are not
// assigned here, nor are the shaders and materials.
void MultiModeFilter_ctor(Frame& f, gref<MultiModeFilter> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->mode = 0;
  self->mode3ParameterA = SlotFloat(f, kMmfParameterADefault);
  self->mode3ParameterB = SlotFloat(f, kMmfParameterBDefault);
}

void MultiModeFilter_ScriptBody(Frame&, gref<MultiModeFilter>) {}

// Every pair in turn, the next one also after a pair that failed.
void MultiModeFilter_CheckResources(Frame& f, gref<MultiModeFilter> self) {
  Refresh(f, self, self->mode1Shader, self->mode1Material);
  Refresh(f, self, self->mode2Shader, self->mode2Material);
  Refresh(f, self, self->mode0Shader, self->mode0Material);
  Refresh(f, self, self->mode3Shader, self->mode3Material);
  Refresh(f, self, self->mode4Shader, self->mode4Material);
  Refresh(f, self, self->mode5Shader, self->mode5Material);
}

// The check goes through the class table, as in the render step, so an override would run in both
// places. Nothing here branches on the support check's outcome.
void MultiModeFilter_Start(Frame& f, gref<MultiModeFilter> self) {
  script::CallVirtual(f, self, kSlotMmfCheckResources);
  EffectSupportCheck(f, self.address, false);
}

void MultiModeFilter_Render(Frame& f, gref<MultiModeFilter> self, uint32_t source,
                            uint32_t destination) {
  // Runs before any material field is read, because it may replace all six.
  script::CallVirtual(f, self, kSlotMmfCheckResources);
  const int32_t mode = self->mode;
  if (mode <= 0) {
    stub::Graphics_BlitMaterial(f, source, destination, self->mode0Material.get().address);
  } else if (mode == 1) {
    // The level is a property of the source texture, not of the draw, so it must be raised before
    // the blit samples the texture. Afterwards it becomes 0, whatever it was on entry.
    stub::Texture_set_anisoLevel(f, source, kMmfRaisedLevel);
    stub::Graphics_BlitMaterial(f, source, destination, self->mode1Material.get().address);
    stub::Texture_set_anisoLevel(f, source, kMmfPlainLevel);
  } else if (mode == 2) {
    stub::Graphics_BlitMaterial(f, source, destination, self->mode2Material.get().address);
  } else if (mode == 3) {
    stub::Texture_set_anisoLevel(f, source, kMmfPlainLevel);
    const uint32_t material = self->mode3Material.get().address;
    // Both values are written on every draw, before the blit that uses them, so field changes show
    // at once and a newly made material gets them too.
    stub::Material_SetFloat(f, material, SlotString(f, kMmfParameterAName), self->mode3ParameterA);
    stub::Material_SetFloat(f, material, SlotString(f, kMmfParameterBName), self->mode3ParameterB);
    stub::Graphics_BlitPass(f, source, destination, material, self->mode3SecondPass ? 1 : 0);
  } else if (mode == 4) {
    stub::Graphics_BlitMaterial(f, source, destination, self->mode4Material.get().address);
  } else if (mode == 5) {
    stub::Texture_set_anisoLevel(f, source, kMmfPlainLevel);
    const int32_t width = stub::RenderTexture_get_width(f, source);
    const int32_t height = stub::RenderTexture_get_height(f, source);
    const uint32_t temporary = stub::RenderTexture_GetTemporary2(f, width, height);
    // Pass 0 fills the temporary, which the second blit then reads as its source; a 1280 x 720
    // source gets a 1280 x 720 temporary.
    stub::Graphics_BlitPass(f, source, temporary, self->mode5Material.get().address, 0);
    stub::Graphics_BlitPass(f, temporary, destination, self->mode5Material.get().address,
                            self->mode5ThirdPass ? 2 : 1);
    // Released only after the second blit has read it; each temporary taken needs this release to
    // return to the engine's pool.
    stub::RenderTexture_ReleaseTemporary(f, temporary);
  } else {
    stub::Graphics_Blit(f, source, destination);
  }
}
