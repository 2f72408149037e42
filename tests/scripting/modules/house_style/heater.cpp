// Zandrel.Tests.Heater.
#include "heater.h"

#include "engine_stubs.h"

// Heater::.ctor: counts the heaters made.
void Heater_ctor(Frame& f, gref<Heater> self) {
  const gref<HeaterStatics> statics = script::Statics<HeaterStatics>(f, SlotClass(f, kClassHeater));
  statics->made = statics->made + 1;
}

// Heater::Warm: the temperature rises by `by`, in double precision, up to the limit; the result
// is the new temperature. The warmings count through the engine's integer clamp.
float Heater_Warm(Frame& f, gref<Heater> self, float by) {
  const double warmer = script::Widen(self->temperature) + script::Widen(by);
  const double limit = script::Widen(SlotFloat(f, kHeaterLimit));
  self->temperature = script::ToSingle(warmer < limit ? warmer : limit);
  self->warmings = stub::Mathf_Clamp(f, self->warmings + 1, 0, 3);
  return self->temperature;
}
