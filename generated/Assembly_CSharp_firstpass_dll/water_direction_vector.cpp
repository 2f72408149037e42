// WaterDirectionVector: its constructor, its shader level and the direction it hands on.
#include "water_direction_vector.h"

#include "engine_stubs.h"

// Passes the forward direction of a source object to the water's surface material. The material is
// reached through the shader level on the component's own object, which OwnShaderLevel finds and
// `shaderLevel` keeps.
uint32_t OwnShaderLevel(Frame& f, uint32_t component) {
  const ClassHandle level_class = SlotClass(f, kClassWaterShaderLevel);
  return managed::CastClass(stub::Component_GetComponent(f, component, level_class), level_class);
}

void WaterDirectionVector_ctor(Frame& f, gref<WaterDirectionVector> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

// Replaces the held level unconditionally, even when it is live.
void WaterDirectionVector_AcquireShaderLevel(Frame& f, gref<WaterDirectionVector> self) {
  self->shaderLevel = gref<WaterShaderLevel>(OwnShaderLevel(f, self.address));
}

// Without a shader level on the object nothing is written (the material is its).
void WaterDirectionVector_UpdateDirection(Frame& f, gref<WaterDirectionVector> self) {
  // Precedes the source check, so the level is stored even without a source; a failed lookup is
  // repeated on the next call.
  if (!stub::Object_op_Implicit(f, self->shaderLevel.raw)) {
    self->shaderLevel = gref<WaterShaderLevel>(OwnShaderLevel(f, self.address));
  }
  if (!stub::Object_op_Implicit(f, self->directionSource.raw)) return;
  if (!stub::Object_op_Implicit(f, self->shaderLevel.raw)) return;
  const uint32_t material = self->shaderLevel->surfaceMaterial.raw;
  if (!stub::Object_op_Implicit(f, material)) return;
  const Vector3 d = stub::Transform_get_forward(
      f, stub::Component_get_transform(f, self->directionSource.raw));
  // The conversion sets w to 0: (0, 0, 1) becomes (0, 0, 1, 0).
  stub::Material_SetVector(f, material, SlotString(f, kWdvParameter),
                           stub::Vector4_op_ImplicitVector3(f, d));
}
