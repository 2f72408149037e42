// DepthThreeMaterialEffect: depth-texture mode 2 on enable; the three given materials checked at
// start and every frame; each frame the first pass from the source into itself, then the final
// pass through the third material, or the second with the source as its texture.
#include "depth_three_material_effect.h"

#include "depth_single_pass_effect.h"
#include "engine_stubs.h"
#include "screen_effect_stubs.h"

void DepthThreeMaterialEffect_ctor(Frame& f, gref<DepthThreeMaterialEffect> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->firstFactor = SlotFloat(f, kDtmFirstFactorDefault);
  self->secondFactor = SlotFloat(f, kDtmSecondFactorDefault);
  self->depthLimit = SlotFloat(f, kDtmDepthLimitDefault);
  self->secondPassValue = SlotFloat(f, kDtmSecondPassDefault);
  self->stepCount = 1;
}

void DepthThreeMaterialEffect_ScriptBody(Frame&, gref<DepthThreeMaterialEffect>) {}

// DepthThreeMaterialEffect::CreateMaterials: the first missing material names its shader in the
// notice and switches the effect off (the later ones are not looked at); with all three, the
// effect is off when render-texture format 1 is not supported.
void DepthThreeMaterialEffect_CreateMaterials(Frame& f, gref<DepthThreeMaterialEffect> self) {
  const std::pair<uint32_t, uint32_t> pairs[] = {
      {self->firstShader.get().address, self->firstMaterial.get().address},
      {self->secondShader.get().address, self->secondMaterial.get().address},
      {self->thirdShader.get().address, self->thirdMaterial.get().address}};
  for (const auto& [shader, material] : pairs) {
    if (stub::Object_op_Implicit(f, material)) continue;
    if (!script::CallVirtual<bool>(f, self, kSlotSebShaderNotice, shader)) {
      stub::Behaviour_set_enabled(f, self, false);
      return;
    }
  }
  if (!stub::SystemInfo_SupportsRenderTextureFormat(f, kSebDepthFormat)) {
    stub::Behaviour_set_enabled(f, self, false);
  }
}

void DepthThreeMaterialEffect_Start(Frame& f, gref<DepthThreeMaterialEffect> self) {
  script::CallVirtual(f, self, kSlotDtmCreateMaterials);
}

// DepthThreeMaterialEffect::Enable: bit value 2 into the camera's depth-texture mode.
void DepthThreeMaterialEffect_Enable(Frame& f, gref<DepthThreeMaterialEffect> self) {
  EffectAddDepthMode(f, self.address, kDtmDepthMode);
}

// DepthThreeMaterialEffect::Render: the check's outcome is not tested. The second-material path
// ends with the destination holding that pass over the changed source; the step count's
// difference is formed (checked) and needs no further step.
void DepthThreeMaterialEffect_Render(Frame& f, gref<DepthThreeMaterialEffect> self,
                                     uint32_t source, uint32_t destination) {
  script::CallVirtual(f, self, kSlotDtmCreateMaterials);
  const float z = stub::Mathf_Min(f, SlotFloat(f, kDtmDepthCap), self->depthLimit);
  const uint32_t first = self->firstMaterial.get().address;
  const uint32_t factors = f.AllocValue(Vector4{});
  stub::Vector4_ctor(f, factors, self->firstFactor, self->secondFactor, z, self->secondFactor);
  stub::Material_SetVector(f, first, SlotString(f, kDspFactorsName), *gref<Vector4>(factors));
  stub::Material_SetFloat(f, first, SlotString(f, kDtmFirstFloatName), 0.0f);
  stub::Material_SetVector(f, first, SlotString(f, kDtmFirstVectorName), stub::Vector4_get_zero(f));
  stub::Graphics_BlitMaterial(f, source, source, first);
  if (self->useThirdMaterial) {
    stub::Graphics_BlitMaterial(f, source, destination, self->thirdMaterial.get().address);
    return;
  }
  const uint32_t second = self->secondMaterial.get().address;
  stub::Material_SetTexture(f, second, SlotString(f, kDtmSecondTextureName), source);
  stub::Material_SetFloat(f, second, SlotString(f, kDtmSecondFloatName), self->secondPassValue);
  stub::Graphics_BlitMaterial(f, source, destination, second);
  EffectSub(f, self->stepCount, 1);
}
