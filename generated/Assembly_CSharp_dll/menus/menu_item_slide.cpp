// MenuItem: the background's placement at a layout slot, its timed slide to another slot with
// the focused or unfocused colour and scale, and the disabled colour. Colours keep the material's
// alpha; the thresholds test the red channel alone (a comparison with NaN is false).
#include "engine_stubs.h"
#include "menus/menu_item.h"

namespace {

bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// The world point of a slot: the view point (x, viewY) at the distance -(camera z) * y.
Vector3 SlotPoint(Frame& f, gref<MenuItem> self, unity::Vector2 slot) {
  const uint32_t camera_a = stub::Camera_get_main(f);
  const Vector3 eye = stub::Transform_get_position(
      f, stub::Component_get_transform(f, stub::Camera_get_main(f)));
  const float d = script::ToSingle(-script::Widen(eye.z) * script::Widen(slot.y));
  return stub::Camera_ViewportToWorldPoint(f, camera_a, Vector3{slot.x.get(), self->viewY.get(), d});
}

Colour ReadColour(Frame& f, gref<MenuItem> self) {
  return stub::Material_GetColor(
      f, stub::Renderer_get_material(f, stub::GameObject_get_renderer(f, self->background.raw)),
      SlotString(f, kMiColourProperty));
}
void WriteColour(Frame& f, gref<MenuItem> self, Colour c) {
  stub::Material_SetColor(
      f, stub::Renderer_get_material(f, stub::GameObject_get_renderer(f, self->background.raw)),
      SlotString(f, kMiColourProperty), c);
}
// Red, green and blue from three constants.
void SetRgb(Frame& f, Colour& c, uint32_t slot) {
  c.r = SlotFloat(f, slot);
  c.g = SlotFloat(f, slot + 1);
  c.b = SlotFloat(f, slot + 2);
}
// Red, green and blue = base + sign * rate * p, per channel.
void Blend(Frame& f, Colour& c, uint32_t base, uint32_t rate, double sign, double p) {
  c.r = script::ToSingle(SlotFloat(f, base) + sign * SlotFloat(f, rate) * p);
  c.g = script::ToSingle(SlotFloat(f, base + 1) + sign * SlotFloat(f, rate + 1) * p);
  c.b = script::ToSingle(SlotFloat(f, base + 2) + sign * SlotFloat(f, rate + 2) * p);
}
// a + sign * b * p, per component.
Vector3 Grow(Vector3 a, Vector3 b, double sign, double p) {
  return Vector3{script::ToSingle(script::Widen(a.x) + sign * script::Widen(b.x) * p),
                 script::ToSingle(script::Widen(a.y) + sign * script::Widen(b.y) * p),
                 script::ToSingle(script::Widen(a.z) + sign * script::Widen(b.z) * p)};
}

}  // namespace

void MenuItem_PlaceAt(Frame& f, gref<MenuItem> self, unity::Vector2 slot, unity::Vector2,
                      unity::Vector2, unity::Vector2) {
  if (!Live(f, self->background.raw)) return;
  const uint32_t transform = stub::GameObject_get_transform(f, self->background.raw);
  stub::Transform_set_position(f, transform, SlotPoint(f, self, slot));
  self->moveTarget = stub::Transform_get_position(f, transform);
  Colour c = ReadColour(f, self);
  SetRgb(f, c, self->focused ? kMiFocusedColour : kMiUnfocusedColour);
  WriteColour(f, self, c);
  stub::Transform_set_localScale(f, transform, self->focused ? self->focusScale : self->baseScale);
}

void MenuItem_MoveTo(Frame& f, gref<MenuItem> self, unity::Vector2 slot, unity::Vector2,
                     unity::Vector2, unity::Vector2) {
  if (!Live(f, self->background.raw)) return;
  self->moveStart =
      stub::Transform_get_position(f, stub::GameObject_get_transform(f, self->background.raw));
  self->moveTarget = SlotPoint(f, self, slot);
  self->moving = true;
  self->moveElapsed = SlotFloat(f, kMiSlideStart);
}

void MenuItem_Update(Frame& f, gref<MenuItem> self) {
  if (!Live(f, self->background.raw) || !self->moving) return;
  self->moveElapsed = script::ToSingle(script::Widen(self->moveElapsed) +
                                       script::Widen(stub::Time_get_deltaTime(f)));
  self->moveProgress =
      script::ToSingle(script::Widen(self->moveElapsed) / script::Widen(self->moveDuration));
  if (self->moveProgress > SlotFloat(f, kMiSlideEndThreshold)) {
    self->moveProgress = SlotFloat(f, kMiSlideEndValue);
    self->moving = false;
    if (self->focused && self->hasValue) fn::MenuItem_ShowHighlight(f, self);
  }
  const double p = script::Widen(self->moveProgress);
  Colour c = ReadColour(f, self);
  Vector3 scale = self->baseScale;
  if (self->disabled) {
    SetRgb(f, c, kMiSlideDisabledColour);
    if (self->focused) scale = Grow(self->baseScale, self->baseScale, 1, p);
  } else if (!self->focused) {
    if (c.r > SlotFloat(f, kMiFadeThreshold)) {
      Blend(f, c, kMiFadeBase, kMiFadeRate, -1, p);
      scale = Grow(self->focusScale, self->baseScale, -1, p);
    }
  } else {
    if (c.r < SlotFloat(f, kMiRiseThreshold)) Blend(f, c, kMiRiseBase, kMiRiseRate, 1, p);
    scale = Grow(self->baseScale, self->baseScale, 1, p);
  }
  WriteColour(f, self, c);
  const uint32_t transform = stub::GameObject_get_transform(f, self->background.raw);
  stub::Transform_set_localScale(f, transform, scale);
  Vector3 position = stub::Vector3_Lerp(f, self->moveStart, self->moveTarget, self->moveProgress);
  position.y = self->moveStart.y;
  self->movePosition = position;
  stub::Transform_set_position(f, transform, self->movePosition);
}

// No test of the background first: it needs one with a renderer and a material.
void MenuItem_ApplyDisabledColor(Frame& f, gref<MenuItem> self) {
  Colour c = ReadColour(f, self);
  SetRgb(f, c, kMiDisabledColour);
  WriteColour(f, self, c);
}
