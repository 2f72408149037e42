// PeriodicMoverB: its defaults and the scale it writes.
#include "periodic_mover_b.h"

#include "engine_stubs.h"

// Prepares the defaults and scales the object by a sine of engine time, sharing WriteAlongAxis
// with PeriodicMoverA; that template finds baseValue, valueScale and axis by name.
void PeriodicMoverB_ctor(Frame& f, gref<PeriodicMoverB> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->baseValue = SlotFloat(f, kPmbBaseValue);
  self->valueScale = SlotFloat(f, kPmbValueScale);
  self->axis = stub::Vector3_get_one(f);
  self->speed = SlotFloat(f, kPmbSpeed);
}

// PeriodicMoverB::ApplyOffset: v = sin(speed * time).
void PeriodicMoverB_ApplyOffset(Frame& f, gref<PeriodicMoverB> self) {
  const float y =
      script::ToSingle(script::Widen(self->speed) * script::Widen(stub::Time_get_time(f)));
  // The sine takes radians, so a full cycle lasts 2 * pi / speed seconds.
  WriteAlongAxis(f, self, stub::Mathf_Sin(f, y));
}

void PeriodicMoverB_ScriptBody(Frame&, gref<PeriodicMoverB>) {}
