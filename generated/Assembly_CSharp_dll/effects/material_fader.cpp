// MaterialFader: alpha = C4 x A - (S x A - S x R / T), with A the start alpha, S the depth, R the
// remaining and T the duration, written every frame while the continue test holds; nothing clamps
// it. The material is looked up once per start; the frame step reads and writes colours only.
#include "effects/material_fader.h"

#include "engine_stubs.h"

namespace {

using script::ToSingle;
using script::Widen;

// The first two steps of both starts: the renderer of the fader's object (by the component
// look-up, else the component's renderer) and its material, kept for the frame step.
gref<Object> LookUpMaterial(Frame& f, gref<MaterialFader> self) {
  uint32_t renderer = stub::Component_GetComponent(f, self, SlotClass(f, kClassRenderer));
  if (!stub::Object_op_Implicit(f, renderer)) renderer = stub::Component_get_renderer(f, self);
  self->material = gref<Object>(stub::Renderer_get_material(f, renderer));
  return self->material;
}

Colour ColourOf(Frame& f, gref<MaterialFader> self, uint32_t material) {
  return stub::Material_GetColor(f, material, self->colorProperty.get());
}

void WriteAlpha(Frame& f, gref<MaterialFader> self, uint32_t material, Colour c, float alpha) {
  c.a = alpha;
  stub::Material_SetColor(f, material, self->colorProperty.get(), c);
}

}  // namespace

void MaterialFader_ctor(Frame& f, gref<MaterialFader> self) {
  self->duration = SlotFloat(f, kMfDuration);
  self->speed = SlotFloat(f, kMfSpeed);
  self->depth = SlotFloat(f, kMfDepth);
  self->colorProperty = SlotString(f, kMfColorProperty);
}

// MaterialFader::Begin: a fade from the alpha the material has now.
void MaterialFader_Begin(Frame& f, gref<MaterialFader> self) {
  const gref<Object> material = LookUpMaterial(f, self);
  const float alpha = ColourOf(f, self, material.address).a;
  self->remaining = ToSingle(Widen(self->duration) * Widen(alpha));
  self->startAlpha = alpha;
  stub::Behaviour_set_enabled(f, self, true);
}

// MaterialFader::BeginFrom: the material takes the alpha at once and the fade starts from it;
// below the direction threshold the fade covers depth of the range.
void MaterialFader_BeginFrom(Frame& f, gref<MaterialFader> self, float alpha) {
  const gref<Object> material = LookUpMaterial(f, self);
  WriteAlpha(f, self, material.address, ColourOf(f, self, material.address), alpha);
  const double span = Widen(self->duration) * Widen(alpha);
  self->remaining = SlotFloat(f, kMfFadeInBelow) > self->speed ? ToSingle(Widen(self->depth) * span)
                                                                : ToSingle(span);
  self->startAlpha = alpha;
  stub::Behaviour_set_enabled(f, self, true);
}

// MaterialFader::Update: the continue test comes before the step, so the frame on which
// remaining passes its bound still writes an alpha and the next one switches the fader off.
void MaterialFader_Update(Frame& f, gref<MaterialFader> self) {
  const float remaining = self->remaining;
  const float speed = self->speed;
  const bool fading_out =
      remaining >= SlotFloat(f, kMfRemainingFloor) && speed > SlotFloat(f, kMfFadeOutAbove);
  const bool fading_in = remaining <= self->duration && speed <= SlotFloat(f, kMfFadeInAtMost);
  if (!fading_out && !fading_in) {
    stub::Behaviour_set_enabled(f, self, false);
    return;
  }
  self->remaining =
      ToSingle(Widen(remaining) - Widen(speed) * Widen(stub::Time_get_deltaTime(f)));
  const uint32_t material = self->material.get().address;
  const Colour c = ColourOf(f, self, material);
  const double a = Widen(self->startAlpha);
  const double s = Widen(self->depth);
  const float alpha =
      ToSingle(Widen(SlotFloat(f, kMfStartAlphaScale)) * a -
               (s * a - s * (Widen(self->remaining) / Widen(self->duration))));

  const gref<ArrayOf<gref<Object>>> extra = self->extraMaterials;
  if (extra && extra->length() > 0) {
    for (uint32_t i = 0; i < extra->length(); ++i) {
      const uint32_t m = extra->at(i).address;
      WriteAlpha(f, self, m, ColourOf(f, self, m), alpha);
    }
    return;
  }
  WriteAlpha(f, self, material, c, alpha);
}
