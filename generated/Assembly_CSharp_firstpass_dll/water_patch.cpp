// WaterPatch: its constructor, its partners and the cameras it forwards.
#include "water_patch.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/object.h"
#include "plane_reflection_renderer.h"
#include "reflection_stubs.h"
#include "water_shader_level.h"

void WaterPatch_ctor(Frame& f, gref<WaterPatch> self) { stub::MonoBehaviour_ctor(f, self.address); }

void WaterPatch_StartPatch(Frame& f, gref<WaterPatch> self) {
  stub::WaterPatch_AcquirePartners(f, self);
}

namespace {

// The component of the class on the tile's parent, or on the tile itself when it has none.
uint32_t PartnerOf(Frame& f, gref<WaterPatch> self, ClassHandle cls) {
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const uint32_t parent = stub::Transform_get_parent(f, own);
  const uint32_t holder = stub::Object_op_Implicit(f, parent) ? parent : own;
  return stub::Component_GetComponent(f, holder, cls);
}

}  // namespace

void WaterPatch_AcquirePartners(Frame& f, gref<WaterPatch> self) {
  if (!stub::Object_op_Implicit(f, self->reflectionRenderer.raw)) {
    self->reflectionRenderer = gref<Object>(PartnerOf(f, self, SlotClass(f, kClassPlaneReflectionRenderer)));
  }
  if (!stub::Object_op_Implicit(f, self->shaderLevel.raw)) {
    self->shaderLevel = gref<Object>(PartnerOf(f, self, SlotClass(f, kClassWaterShaderLevel)));
  }
}

// The current camera is read anew for each partner.
void WaterPatch_ForwardCamera(Frame& f, gref<WaterPatch> self) {
  if (stub::Object_op_Implicit(f, self->reflectionRenderer.raw)) {
    fn::PlaneReflectionRenderer_PrepareForCamera(
        f, gref<PlaneReflectionRenderer>(self->reflectionRenderer.raw),
        stub::Component_get_transform(f, self.address), stub::Camera_get_current(f));
  }
  if (stub::Object_op_Implicit(f, self->shaderLevel.raw)) {
    fn::WaterShaderLevel_PrepareForCamera(f, gref<WaterShaderLevel>(self->shaderLevel.raw),
                                          stub::Component_get_transform(f, self.address),
                                          stub::Camera_get_current(f));
  }
}
