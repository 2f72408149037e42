// ConstantTransformY: its default and its step.
#include "constant_transform_y.h"

#include "engine_stubs.h"

void ConstantTransformY_ctor(Frame& f, gref<ConstantTransformY> self) {
  stub::MonoBehaviour_ctor(f, self.address);
}

void ConstantTransformY_ApplyStep(Frame& f, gref<ConstantTransformY> self) {
  // The full step is applied at each call, so speed follows the call rate: with stepAmount 0.5, 60
  // calls move 30 units and 30 calls 15.
  stub::Transform_TranslateFloats(f, stub::Component_get_transform(f, self.address), 0.0f,
                                  self->stepAmount, 0.0f);
}

void ConstantTransformY_ScriptBody(Frame&, gref<ConstantTransformY>) {}
