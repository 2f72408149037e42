// ScreenFilterBase: the support check at start, the lazily made material and its destruction.
#include "screen_filter_base.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

uint32_t NewFilterMaterial(Frame& f, uint32_t shader) {
  const uint32_t material = stub::Runtime_NewObject(f, SlotClass(f, kClassMaterial));
  stub::Material_ctorShader(f, material, shader);
  stub::Object_set_hideFlags(f, material, kFilterHideFlags);
  return material;
}

uint32_t PairMaterial(Frame& f, bref<Object>& material, uint32_t shader) {
  if (stub::Object_op_Equality(f, material.raw, 0)) {
    const uint32_t made = stub::Runtime_NewObject(f, SlotClass(f, kClassMaterial));
    stub::Material_ctorShader(f, made, shader);
    material = gref<Object>(made);
    stub::Object_set_hideFlags(f, material.raw, kFilterHideFlags);
  }
  return material.raw;
}

void ScreenFilterBase_ctor(Frame& f, gref<ScreenFilterBase> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

// ScreenFilterBase::Start: off without image effects, without a live shader, or with a shader
// the platform does not support; the material is not made here.
void ScreenFilterBase_Start(Frame& f, gref<ScreenFilterBase> self) {
  if (!stub::SystemInfo_get_supportsImageEffects(f) ||
      !stub::Object_op_Implicit(f, self->shader.raw) ||
      !stub::Shader_get_isSupported(f, self->shader.raw)) {
    stub::Behaviour_set_enabled(f, self.address, false);
  }
}

uint32_t ScreenFilterBase_GetMaterial(Frame& f, gref<ScreenFilterBase> self) {
  return PairMaterial(f, self->material, self->shader.raw);
}

// ScreenFilterBase::Disable: a live material is destroyed at once; the field keeps it.
void ScreenFilterBase_Disable(Frame& f, gref<ScreenFilterBase> self) {
  if (stub::Object_op_Implicit(f, self->material.raw)) {
    stub::Object_DestroyImmediate(f, self->material.raw);
  }
}
