// Spinner: the engine's rotation by three angles in degrees (x, y, z), y being speed x frame
// time.
#include "motion/spinner.h"

#include "engine_stubs.h"

void Spinner_ctor(Frame& f, gref<Spinner> self) { self->speed = SlotFloat(f, kSpDefaultSpeed); }

void Spinner_Tick(Frame& f, gref<Spinner> self) {
  const float s =
      script::ToSingle(script::Widen(self->speed) * script::Widen(stub::Time_get_deltaTime(f)));
  stub::Transform_RotateFloats(f, stub::Component_get_transform(f, self.address),
                               SlotFloat(f, kSpTurnX), s, SlotFloat(f, kSpTurnZ));
}

void Spinner_Start(Frame&, gref<Spinner>) {}
