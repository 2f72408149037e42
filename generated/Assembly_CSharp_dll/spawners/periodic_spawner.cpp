// PeriodicSpawner: the countdown falls by frame time x time factor and a spawn happens once it
// is at or below the threshold; the reload sets the interval (the frame's remainder is dropped).
// A failing spawn (no template, a copy without one of the components) leaves the countdown as
// it was, so the next frame tries again.
#include "spawners/periodic_spawner.h"

#include "effects/material_fader.h"
#include "manager/central_manager.h"
#include "hud/countdown_bar.h"
#include "engine_stubs.h"
#include "motion/scale_grower.h"

namespace {

template <typename T>
gref<T> ComponentOf(Frame& f, uint32_t game_object, uint32_t class_slot) {
  const gref<T> c(stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot)));
  if (!c) managed::ThrowNullReference();
  return c;
}

}  // namespace

void PeriodicSpawner_ctor(Frame& f, gref<PeriodicSpawner> self) {
  self->cloneValue = SlotFloat(f, kPsDefaultCloneValue);
  self->interval = SlotFloat(f, kPsDefaultInterval);
  self->cloneTime = SlotFloat(f, kPsDefaultCloneTime);
}

void PeriodicSpawner_Begin(Frame& f, gref<PeriodicSpawner> self) {
  self->countdown = SlotFloat(f, kPsFirstDelay);
}

void PeriodicSpawner_Tick(Frame& f, gref<PeriodicSpawner> self) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  self->countdown = script::ToSingle(
      script::Widen(self->countdown) -
      dt * script::Widen(
               stub::CentralManager_GetTimeFactor(f, Manager(f))));
  if (self->countdown > SlotFloat(f, kPsSpawnThreshold)) return;
  fn::PeriodicSpawner_Spawn(f, self);
  self->countdown = self->interval;
}

void PeriodicSpawner_Spawn(Frame& f, gref<PeriodicSpawner> self) {
  const uint32_t copy = managed::CastClass(stub::Object_Instantiate(f, self->templateObject.raw),
                                           SlotClass(f, kClassGameObject));
  fn::PeriodicSpawner_CopyPlacement(f, self, copy);
  ComponentOf<CountdownBar>(f, copy, kClassCountdownBar)->duration = self->cloneTime;
  const gref<MaterialFader> fader = ComponentOf<MaterialFader>(f, copy, kClassMaterialFader);
  fader->depth = SlotFloat(f, kPsFadeAmount);
  fader->duration = self->cloneTime;
  fader->speed = SlotFloat(f, kPsFadeRate);
  fader->colorProperty = SlotString(f, kPsFadeProperty);
  stub::MaterialFader_BeginFrom(f, fader, SlotFloat(f, kPsFadeStartAlpha));
  const gref<ScaleGrower> grower = ComponentOf<ScaleGrower>(f, copy, kClassScaleGrower);
  grower->growthRate = SlotFloat(f, kPsGrowthRate);
  grower->scaleLimit = self->cloneValue;
}

// PeriodicSpawner::CopyPlacement: the template's parent first, then its local position, rotation
// and scale, each read afresh, so the copy stands exactly where the template does.
void PeriodicSpawner_CopyPlacement(Frame& f, gref<PeriodicSpawner> self, uint32_t copy) {
  const uint32_t own = stub::GameObject_get_transform(f, copy);
  stub::Transform_set_parent(
      f, own, stub::Transform_get_parent(f, stub::GameObject_get_transform(f, self->templateObject.raw)));
  stub::Transform_set_localPosition(
      f, stub::GameObject_get_transform(f, copy),
      stub::Transform_get_localPosition(f, stub::GameObject_get_transform(f, self->templateObject.raw)));
  stub::Transform_set_localRotation(
      f, stub::GameObject_get_transform(f, copy),
      stub::Transform_get_localRotation(f, stub::GameObject_get_transform(f, self->templateObject.raw)));
  stub::Transform_set_localScale(
      f, stub::GameObject_get_transform(f, copy),
      stub::Transform_get_localScale(f, stub::GameObject_get_transform(f, self->templateObject.raw)));
}
