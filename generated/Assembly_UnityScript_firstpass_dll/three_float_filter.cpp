// ThreeFloatFilter: one material, three float parameters, one blit; or a plain copy.
#include "three_float_filter.h"

#include "engine_stubs.h"
#include "screen_effect_stubs.h"

void ThreeFloatFilter_ctor(Frame& f, gref<ThreeFloatFilter> self) {
  fn::ScreenEffectBase_ctor(f, self.address);
  self->applyMaterial = true;
}

void ThreeFloatFilter_ScriptBody(Frame&, gref<ThreeFloatFilter>) {}

void ThreeFloatFilter_CreateMaterials(Frame& f, gref<ThreeFloatFilter> self) {
  self->material = gref<Object>(EffectMaterial(f, self.address, self->shader.get().address,
                                               self->material.get().address));
}

// ThreeFloatFilter::Start: the shader by its name when the scene gave none (stored as found),
// the material, and the support check without depth.
void ThreeFloatFilter_Start(Frame& f, gref<ThreeFloatFilter> self) {
  if (!stub::Object_op_Implicit(f, self->shader.get().address)) {
    self->shader = gref<Object>(stub::Shader_Find(f, SlotString(f, kTffShaderName)));
  }
  script::CallVirtual(f, self, kSlotTffCreateMaterials);
  EffectSupportCheck(f, self.address, false);
}

// ThreeFloatFilter::Render: with applyMaterial clear a plain copy; otherwise the material again,
// its three values (second, third, first) when it is there, and the blit through it.
void ThreeFloatFilter_Render(Frame& f, gref<ThreeFloatFilter> self, uint32_t source,
                             uint32_t destination) {
  if (!self->applyMaterial) {
    stub::Graphics_Blit(f, source, destination);
    return;
  }
  script::CallVirtual(f, self, kSlotTffCreateMaterials);
  const uint32_t material = self->material.get().address;
  if (stub::Object_op_Implicit(f, material)) {
    stub::Material_SetFloat(f, material, SlotString(f, kTffSecondName), self->secondValue);
    stub::Material_SetFloat(f, material, SlotString(f, kTffThirdName), self->thirdValue);
    stub::Material_SetFloat(f, material, SlotString(f, kTffFirstName), self->firstValue);
  }
  stub::Graphics_BlitMaterial(f, source, destination, material);
}
