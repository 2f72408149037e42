// CarryIndicator. The effect emitter, animator and renderer are fetched from EffectObject at
// each step that uses them. Emission is read, scaled in double precision and written back as a
// single float, minimum first. The colour animation is read as a copy and written back whole;
// a level's colours come from LevelColours, every other entry is the engine's clear colour.
#include "character/carry_indicator.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "match/match_setup.h"
#include "player/managed/exception.h"
#include "player/managed/math.h"

namespace {

// Keeps a pickup count and makes an effect show it. AddOne and RemoveOne are the two steps: each
// scales the effect emitter's emission, moves Count by one and rewrites the effect animator's
// colours, while Activate and Deactivate wrap them with switching objects and renderers on and
// off. HandleContact moves one pickup between two touching indicators, away from the one whose
// steal flag is clear. Count is the state they share: it picks the emission rate and the colour
// entries, so the order of changing it and using it matters in each step.
bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

// Looks the component up on EffectObject at each call and keeps nothing, so a changed EffectObject
// takes effect at the next step.
uint32_t EffectPart(Frame& f, gref<CarryIndicator> self, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, self->EffectObject.raw, SlotClass(f, class_slot));
}
uint32_t EffectEmitter(Frame& f, gref<CarryIndicator> self) {
  return EffectPart(f, self, kClassParticleEmitter);
}
uint32_t EffectAnimator(Frame& f, gref<CarryIndicator> self) {
  return EffectPart(f, self, kClassParticleAnimator);
}
void SwitchEffectRenderer(Frame& f, gref<CarryIndicator> self, bool on) {
  stub::Renderer_set_enabled(f, EffectPart(f, self, kClassRenderer), on);
}

// Both emissions of an emitter set to one value, minimum first.
void SetEmission(Frame& f, uint32_t emitter, float value) {
  stub::ParticleEmitter_set_minEmission(f, emitter, value);
  stub::ParticleEmitter_set_maxEmission(f, emitter, value);
}
// Both emissions of an emitter scaled: multiplied by the factor or divided by it.
void ScaleEmission(Frame& f, uint32_t emitter, float factor, bool divide) {
  // Widened to double for the arithmetic and rounded to single once at the end. Dividing undoes an
  // earlier multiplication: with a factor of 2, an emission of 5 becomes 10 on a pickup and 5
  // again on its loss. The factor must not be zero for the divide.
  const auto scaled = [&](float value) {
    return script::ToSingle(divide ? script::Widen(value) / script::Widen(factor)
                                   : script::Widen(factor) * script::Widen(value));
  };
  stub::ParticleEmitter_set_minEmission(
      f, emitter, scaled(stub::ParticleEmitter_get_minEmission(f, emitter)));
  stub::ParticleEmitter_set_maxEmission(
      f, emitter, scaled(stub::ParticleEmitter_get_maxEmission(f, emitter)));
}

// A new colour array as long as the effect animator's colour animation, every entry `fill`.
Array<Colour> FilledLikeAnimation(Frame& f, uint32_t animator, Colour fill) {
  // The animator's array sets the length, so the array written back has as many entries as the one
  // it replaces.
  const gref<ArrayOf<Colour>> current(stub::ParticleAnimator_get_colorAnimation(f, animator));
  if (!current) managed::ThrowNullReference();
  Array<Colour> c = managed::NewArray<Colour>(SlotClass(f, kClassColour),
                                              static_cast<int32_t>(current->length()));
  for (uint32_t i = 0; i < c->length(); ++i) c->set(i, fill);
  return c;
}

// The colour animation for a level: its one or two entries from LevelColours (`show`) or the
// clear colour (hide), every other entry clear. Both indexes are tested against the arrays.
void WriteLevelColours(Frame& f, gref<CarryIndicator> self, int32_t level, bool show) {
  const uint32_t animator = EffectAnimator(f, self);
  const Colour clear = stub::Color_get_clear(f);
  Array<Colour> c = FilledLikeAnimation(f, animator, clear);
  // Level 1 touches entry 0 alone, level 2 entries 1 and 2, level 3 entries 2 and 3. The same
  // index is used for the table and the animation. Level 0 would give index -1, which turns into a
  // huge unsigned number and raises the out-of-range exception, so callers pass a level of at
  // least 1.
  const auto write = [&](int32_t index) {
    const uint32_t at = static_cast<uint32_t>(index);
    if (at >= c->length()) managed::Throw(managed::ExceptionKind::kIndexOutOfRange);
    Colour value = clear;
    // The table is needed for showing only; hiding works without one.
    if (show) {
      const gref<ArrayOf<Colour>> table = self->LevelColours;
      if (!table) managed::ThrowNullReference();
      value = table->at(at);
    }
    c->set(at, value);
  };
  write(level - 1);
  if (level != 1) write(level);
  stub::ParticleAnimator_set_colorAnimation(f, animator, c.address);
}

// The colour animation recoloured from its middle (`half`: length / 2, toward zero) or from its
// start on: the tint's red, green and blue, each entry keeping its own alpha.
void Tint(Frame& f, gref<CarryIndicator> self, bool half, uint32_t tint_slot) {
  const uint32_t animator = EffectAnimator(f, self);
  const gref<ArrayOf<Colour>> current(stub::ParticleAnimator_get_colorAnimation(f, animator));
  if (!current) managed::ThrowNullReference();
  // With five entries the middle is 2: entries 0 and 1 are copied as they were and 2 to 4 are
  // tinted.
  const int32_t from = half ? static_cast<int32_t>(current->length()) / 2 : 0;
  Array<Colour> c = managed::NewArray<Colour>(SlotClass(f, kClassColour),
                                              static_cast<int32_t>(current->length()));
  for (uint32_t i = 0; i < c->length(); ++i) {
    const Colour was = current->at(i);
    // The tint is three consecutive slots, red, green and blue in that order. The index is made
    // signed to compare with the signed start.
    c->set(i, static_cast<int32_t>(i) < from
                  ? was
                  : Colour{SlotFloat(f, tint_slot), SlotFloat(f, tint_slot + 1),
                           SlotFloat(f, tint_slot + 2), was.a});
  }
  stub::ParticleAnimator_set_colorAnimation(f, animator, c.address);
}

}  // namespace

void CarryIndicator_ctor(Frame& f, gref<CarryIndicator> self) {
  self->LevelColours = managed::NewArray<Colour>(SlotClass(f, kClassColour), kCiColourCount);
  // Entries 0 to 2 serve counts 1 to 3, so this length has to keep up with the maximum count.
  self->LevelEmissionRates = managed::NewArray<int32_t>(kCiRateCount);
  self->EmissionFactor = SlotFloat(f, kCiEmissionFactor);
}

// Puts the indicator into its empty state: no pickups, extra emitters silent, stealing off. A
// missing ExtraEmitters array raises an exception before the collider and the steal flag are set.
void CarryIndicator_Start(Frame& f, gref<CarryIndicator> self) {
  self->Count = 0;
  fn::CarryIndicator_SetAnimatorValue(f, self, SlotFloat(f, kCiStartAnimatorValue));
  const gref<ArrayOf<gref<Object>>> extras = self->ExtraEmitters;
  if (!extras) managed::ThrowNullReference();
  for (uint32_t i = 0; i < extras->length(); ++i) {
    stub::ParticleEmitter_set_emit(f, extras->at(i).address, false);
  }
  const uint32_t box = stub::Component_GetComponent(f, self.address, SlotClass(f, kClassBoxCollider));
  const int32_t mode = stub::CentralManager_GetMode(f, Manager(f));
  // Outside mode 3 the box collider is switched off here, whatever state it had before.
  stub::Collider_set_enabled(f, box, mode == kCiColliderMode);
  self->StealEnabled = false;
}

// Moves at most one pickup per call. When both steal flags are set, this indicator is the one that
// takes; when neither is set, nothing happens.
void CarryIndicator_HandleContact(Frame& f, gref<CarryIndicator> self, uint32_t other) {
  // A full taker stops here. A full indicator with its steal flag clear goes on, because the other
  // one may still take from it.
  if (self->Count >= kCiMaxCount && self->StealEnabled) return;
  const gref<CarryIndicator> peer(
      stub::Component_GetComponent(f, other, SlotClass(f, kClassCarryIndicator)));
  // The touched object may carry no indicator; that contact is ignored.
  if (!Live(f, peer.address)) return;
  if (self->StealEnabled) {
    if (peer->Count <= 0) return;
    fn::CarryIndicator_RemoveOne(f, peer);
    // RemoveOne has just lowered the count, so this test sees the new value: a victim with one
    // pickup drops to 0 and is shut down, one with three stays lit at 2.
    if (peer->Count <= 0) fn::CarryIndicator_Deactivate(f, peer);
    fn::CarryIndicator_AddOne(f, self);
    SwitchEffectRenderer(f, self, true);
  } else if (peer->StealEnabled) {
    if (self->Count <= 0) return;
    fn::CarryIndicator_RemoveOne(f, self);
    if (self->Count <= 0) fn::CarryIndicator_Deactivate(f, self);
    // Added as unsigned, so the addition itself cannot overflow as a signed one would.
    peer->Count = static_cast<int32_t>(static_cast<uint32_t>(peer->Count.get()) + 1u);
    SwitchEffectRenderer(f, peer, true);
  }
}

// Compares both positions along the axis this indicator faces. Facing (0, 0, 1) gives the mask (0,
// 0, 1), which leaves only each z; facing (-1, 0, 0) gives the mask (1, 0, 0) and leaves only each
// x with its sign kept.
bool CarryIndicator_IsOtherAhead(Frame& f, gref<CarryIndicator> self, uint32_t other) {
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const Vector3 facing = stub::Transform_get_forward(f, own);
  const Vector3 m = fn::CarryIndicator_AbsComponents(f, self, facing);
  const float a = fn::CarryIndicator_LeadingComponent(
      f, self, fn::CarryIndicator_ScaleComponents(f, self, stub::Transform_get_position(f, own), m));
  const float b = fn::CarryIndicator_LeadingComponent(
      f, self,
      fn::CarryIndicator_ScaleComponents(
          f, self, stub::Transform_get_position(f, stub::Component_get_transform(f, other)), m));
  // Only the sign of the facing is used from here on; a component that truncates to 0 counts as
  // forward.
  const int32_t s =
      managed::SaturatingToInt32(fn::CarryIndicator_LeadingComponent(f, self, facing));
  // Facing forward, the other is ahead when its coordinate is the larger one, facing backward when
  // it is the smaller. Each direction has its own margin, and both comparisons are strict.
  if (s >= 0) return script::Widen(a) < script::Widen(b) + script::Widen(SlotFloat(f, kCiForwardMargin));
  return script::Widen(a) > script::Widen(b) + script::Widen(SlotFloat(f, kCiBackwardMargin));
}

// Drops the signs so that the facing can serve as a mask without mirroring the positions it is
// multiplied with.
Vector3 CarryIndicator_AbsComponents(Frame& f, gref<CarryIndicator>, Vector3 v) {
  return Vector3{stub::Mathf_Abs(f, v.x), stub::Mathf_Abs(f, v.y), stub::Mathf_Abs(f, v.z)};
}

Vector3 CarryIndicator_ScaleComponents(Frame&, gref<CarryIndicator>, Vector3 a, Vector3 b) {
  return Vector3{script::ToSingle(script::Widen(a.x) * script::Widen(b.x)),
                 script::ToSingle(script::Widen(a.y) * script::Widen(b.y)),
                 script::ToSingle(script::Widen(a.z) * script::Widen(b.z))};
}

// Picks the first of x and y whose whole part is not zero, else z. So (0.5, 2, 7) gives 2, and
// (0.5, 0, 7) gives 7.
float CarryIndicator_LeadingComponent(Frame&, gref<CarryIndicator>, Vector3 v) {
  if (managed::SaturatingToInt32(v.x) != 0) return v.x;
  if (managed::SaturatingToInt32(v.y) != 0) return v.y;
  return v.z;
}

int32_t CarryIndicator_GetCount(Frame&, gref<CarryIndicator> self) { return self->Count; }

void CarryIndicator_SetStealEnabled(Frame&, gref<CarryIndicator> self, bool value) {
  self->StealEnabled = value;
}

// Adds a pickup as well as switching the effect on, so each call raises the count until it is
// full. At the maximum AddOne changes nothing, but the objects and renderers are still switched
// on.
void CarryIndicator_Activate(Frame& f, gref<CarryIndicator> self) {
  const uint32_t level_object = stub::Component_get_gameObject(f, self->LevelEmitter.raw);
  stub::GameObject_SetActive(f, level_object, true);
  stub::Renderer_set_enabled(f, stub::GameObject_get_renderer(f, level_object), true);
  fn::CarryIndicator_AddOne(f, self);
  SwitchEffectRenderer(f, self, true);
  const gref<ArrayOf<gref<Object>>> extras = self->ExtraEmitters;
  if (!extras) managed::ThrowNullReference();
  for (uint32_t i = 0; i < extras->length(); ++i) {
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, extras->at(i).address), true);
  }
}

// Returns the effect to its empty state whatever the count was.
void CarryIndicator_Deactivate(Frame& f, gref<CarryIndicator> self) {
  const uint32_t emitter = EffectEmitter(f, self);
  const uint32_t level = self->LevelEmitter.raw;
  if (Live(f, level)) {
    stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, level), false);
    const gref<ArrayOf<int32_t>> rates = self->LevelEmissionRates;
    if (!rates) managed::ThrowNullReference();
    SetEmission(f, level, static_cast<float>(rates->at(0)));
  }
  if (Live(f, emitter)) {
    // Written as fixed values instead of divided back, so rounding left by earlier scaling does
    // not carry into the next pickup.
    stub::ParticleEmitter_set_minEmission(f, emitter, SlotFloat(f, kCiBaseMinEmission));
    stub::ParticleEmitter_set_maxEmission(f, emitter, SlotFloat(f, kCiBaseMaxEmission));
  }
  fn::CarryIndicator_ResetLook(f, self);
  self->Count = 0;
  SwitchEffectRenderer(f, self, false);
}

// Needs a count of at least 1, which HandleContact checks first. The colours are hidden with the
// old count, before it is lowered: from 2, entries 1 and 2 are cleared and Count becomes 1.
void CarryIndicator_RemoveOne(Frame& f, gref<CarryIndicator> self) {
  fn::CarryIndicator_ResetLook(f, self);
  const uint32_t emitter = EffectEmitter(f, self);
  if (Live(f, emitter)) ScaleEmission(f, emitter, self->EmissionFactor, true);
  fn::CarryIndicator_HideLevelColours(f, self, self->Count);
  self->Count = self->Count - 1;
}

// The count is raised between scaling and showing, so the rate and the colours belong to the new
// level: going from 1 to 2 uses rate entry 1 and colour entries 1 and 2. At 3 pickups it returns
// before the emission is scaled again.
void CarryIndicator_AddOne(Frame& f, gref<CarryIndicator> self) {
  if (self->Count > kCiMaxCount - 1) return;
  const uint32_t emitter = EffectEmitter(f, self);
  if (Live(f, emitter)) ScaleEmission(f, emitter, self->EmissionFactor, false);
  self->Count = self->Count + 1;
  const uint32_t level = self->LevelEmitter.raw;
  if (Live(f, level)) {
    const gref<ArrayOf<int32_t>> rates = self->LevelEmissionRates;
    if (!rates) managed::ThrowNullReference();
    SetEmission(f, level, static_cast<float>(rates->at(static_cast<uint32_t>(self->Count - 1))));
  }
  fn::CarryIndicator_ShowLevelColours(f, self, self->Count);
}

// Shared by losing a pickup and by shutting down: all colours transparent, the first material, and
// the reset growth value.
void CarryIndicator_ResetLook(Frame& f, gref<CarryIndicator> self) {
  fn::CarryIndicator_ClearColours(f, self);
  fn::CarryIndicator_SetMaterial(f, self, 0);
  fn::CarryIndicator_SetAnimatorValue(f, self, SlotFloat(f, kCiResetAnimatorValue));
}

void CarryIndicator_SetMaterial(Frame& f, gref<CarryIndicator> self, int32_t index) {
  const uint32_t renderer = EffectPart(f, self, kClassRenderer);
  const gref<ArrayOf<gref<Object>>> materials = self->Materials;
  if (!materials) managed::ThrowNullReference();
  stub::Renderer_set_material(f, renderer, materials->at(static_cast<uint32_t>(index)).address);
}

void CarryIndicator_ClearColours(Frame& f, gref<CarryIndicator> self) {
  const uint32_t animator = EffectAnimator(f, self);
  const Array<Colour> c = FilledLikeAnimation(f, animator, Colour{0, 0, 0, 0});
  stub::ParticleAnimator_set_colorAnimation(f, animator, c.address);
}

void CarryIndicator_ShowLevelColours(Frame& f, gref<CarryIndicator> self, int32_t level) {
  WriteLevelColours(f, self, level, true);
}

void CarryIndicator_HideLevelColours(Frame& f, gref<CarryIndicator> self, int32_t level) {
  WriteLevelColours(f, self, level, false);
}

// The value is the particle size growth. Without a live effect object the call does nothing.
void CarryIndicator_SetAnimatorValue(Frame& f, gref<CarryIndicator> self, float value) {
  if (!Live(f, self->EffectObject.raw)) return;
  stub::ParticleAnimator_set_sizeGrow(f, EffectAnimator(f, self), value);
}

void CarryIndicator_TintSecondHalf(Frame& f, gref<CarryIndicator> self) {
  Tint(f, self, true, kCiHalfTint);
}

void CarryIndicator_TintAll(Frame& f, gref<CarryIndicator> self) { Tint(f, self, false, kCiFullTint); }
