// AxisSpinner: three separate relative turns per frame, each by (axis x frame time) x rate.
#include "menus/items/axis_spinner.h"

#include "engine_stubs.h"

namespace {

void Turn(Frame& f, gref<AxisSpinner> self, Vector3 axis, float rate) {
  const Vector3 step = stub::Vector3_op_MultiplyVectorFloat(
      f, stub::Vector3_op_MultiplyVectorFloat(f, axis, stub::Time_get_deltaTime(f)), rate);
  stub::Transform_Rotate(f, stub::Component_get_transform(f, self.address), step);
}

}  // namespace

void AxisSpinner_Update(Frame& f, gref<AxisSpinner> self) {
  Turn(f, self, stub::Vector3_get_right(f), self->rate3);
  Turn(f, self, stub::Vector3_get_up(f), self->rate1);
  Turn(f, self, stub::Vector3_get_forward(f), self->rate2);
}
