// DepthSinglePassEffect: depth-texture mode 2 on enable; each frame its vector, float and colour
// parameters, then one blit through pass 0 or 1.
#include "depth_single_pass_effect.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

// Draws the frame with a single material blit whose parameters are sent again on every render, so
// field changes show in the next frame. Start and Render both refresh the material through one
// virtual slot, and Render does so before it reads the field. Enable only touches the camera.
void DepthSinglePassEffect_ctor(Frame& f, gref<DepthSinglePassEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->passMode = 0;
  self->firstFactor = SlotFloat(f, kDspFirstFactorDefault);
  self->secondFactor = SlotFloat(f, kDspSecondFactorDefault);
  self->effectColour = stub::Color_get_white(f);
}

void DepthSinglePassEffect_ScriptBody(Frame&, gref<DepthSinglePassEffect>) {}

void DepthSinglePassEffect_CreateMaterials(Frame& f, gref<DepthSinglePassEffect> self) {
  self->material = gref<Object>(EffectMaterial(f, self.address, self->shader.get().address,
                                               self->material.get().address));
}

void DepthSinglePassEffect_Start(Frame& f, gref<DepthSinglePassEffect> self) {
  script::CallVirtual(f, self, kSlotDspCreateMaterials);
  EffectSupportCheck(f, self.address, true);
}

// DepthSinglePassEffect::Enable: bit value 2 into the camera's depth-texture mode, the others
// kept.
void DepthSinglePassEffect_Enable(Frame& f, gref<DepthSinglePassEffect> self) {
  const uint32_t camera = stub::Component_get_camera(f, self);
  // The OR keeps what other effects asked for: a camera at mode 1 ends at 3.
  stub::Camera_set_depthTextureMode(
      f, camera, stub::Camera_get_depthTextureMode(f, camera) | kDspDepthMode);
}

void DepthSinglePassEffect_Render(Frame& f, gref<DepthSinglePassEffect> self, uint32_t source,
                                  uint32_t destination) {
  script::CallVirtual(f, self, kSlotDspCreateMaterials);
  // Filter mode 0 is Unity's point filtering, so texels are read without blending; the setting
  // stays on the source afterwards.
  stub::Texture_set_filterMode(f, source, 0);
  const uint32_t material = self->material.get().address;
  const uint32_t factors = f.AllocValue(Vector4{});
  // The second factor fills both y and w: factors 0.5 and 2 give (0.5, 2, constant, 2).
  stub::Vector4_ctor(f, factors, self->firstFactor, self->secondFactor,
                     SlotFloat(f, kDspThirdComponent), self->secondFactor);
  stub::Material_SetVector(f, material, SlotString(f, kDspFactorsName), *gref<Vector4>(factors));
  stub::Material_SetFloat(f, material, SlotString(f, kDspBlendName), self->blendValue);
  stub::Material_SetVector(f, material, SlotString(f, kDspColourName),
                           stub::Vector4_op_ImplicitColor(f, self->effectColour));
  // Values such as -1 or 5 also select pass 1, so no other pass index can be requested.
  stub::Graphics_BlitPass(f, source, destination, material, self->passMode == 0 ? 0 : 1);
}
