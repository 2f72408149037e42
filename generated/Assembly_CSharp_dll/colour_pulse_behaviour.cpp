// ColourPulseBehaviour: the highlight effect the central manager puts on a player object. Every
// frame it makes the named colour property pulse on each material of the object's renderers
// (children included) that has the property: the selected channels become the behaviour's
// colour times a factor that swings with the engine clock; the other channels keep the
// material's value.
#include "colour_pulse_behaviour.h"

#include "engine_stubs.h"
#include <cmath>

namespace {

float Channel(bool pulse, float base, float current, double factor) {
  return pulse ? static_cast<float>(static_cast<double>(base) * factor) : current;
}

}  // namespace

// ColourPulseBehaviour::.ctor: the behaviour base only; the manager writes the fields.
void ColourPulseBehaviour_ctor(Frame&, gref<ColourPulseBehaviour>) {}

// ColourPulseBehaviour::Update: factor = base + depth * sin(clock * rate).
void ColourPulseBehaviour_Update(Frame& f, gref<ColourPulseBehaviour> self) {
  const uint32_t object = stub::Component_get_gameObject(f, self);
  const gref<ArrayOf<gref<Object>>> renderers(
      stub::GameObject_GetComponentsInChildren(f, object, SlotClass(f, kClassRenderer)));
  const double clock = stub::Time_get_time(f);
  const double factor =
      static_cast<double>(SlotFloat(f, kCpPulseBase)) +
      static_cast<double>(SlotFloat(f, kCpPulseDepth)) *
          std::sin(clock * static_cast<double>(self->rate.get()));
  const StringRef property = self->propertyName.get();
  for (uint32_t r = 0; r < renderers->length(); ++r) {
    const gref<ArrayOf<gref<Object>>> materials(stub::Renderer_get_materials(f, renderers->at(r)));
    for (uint32_t m = 0; m < materials->length(); ++m) {
      const gref<Object> material = materials->at(m);
      if (!material) continue;  // a destroyed material leaves an empty place
      if (!stub::Material_HasProperty(f, material, property)) continue;
      Colour c = stub::Material_GetColor(f, material, property);
      const Colour& base = self->colour;
      c.r = Channel(self->pulseRed, base.r, c.r, factor);
      c.g = Channel(self->pulseGreen, base.g, c.g, factor);
      c.b = Channel(self->pulseBlue, base.b, c.b, factor);
      c.a = Channel(self->pulseAlpha, base.a, c.a, factor);
      stub::Material_SetColor(f, material, property, c);
    }
  }
}
