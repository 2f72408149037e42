// ConstantTransformZ: its default and its step.
#include "constant_transform_z.h"

#include "engine_stubs.h"

void ConstantTransformZ_ctor(Frame& f, gref<ConstantTransformZ> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  // Unlike ConstantTransformY, whose constructor leaves the step at zero, this one takes a default
  // from the library's slot.
  self->stepAmount = SlotFloat(f, kCtzStepAmount);
}

void ConstantTransformZ_ApplyStep(Frame& f, gref<ConstantTransformZ> self) {
  // The sign carries through: a negative stepAmount moves backwards.
  stub::Transform_TranslateFloats(f, stub::Component_get_transform(f, self.address), 0.0f, 0.0f,
                                  self->stepAmount);
}

void ConstantTransformZ_ScriptBody(Frame&, gref<ConstantTransformZ>) {}
