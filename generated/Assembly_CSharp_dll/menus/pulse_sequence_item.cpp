// PulseSequenceItem: the alpha is base + amplitude * sin(K2 * (K1 * f)), f being the fractional
// part (against the engine's rounding) of frequency * (phase + elapsed); with K1 * K2 a full
// turn the rounding's direction does not matter. Nothing is drawn while elapsed is below the
// start threshold; elapsed equal to the duration still pulses. An item activated by the one
// before keeps its own elapsed time and its own skip decision.
#include "menus/pulse_sequence_item.h"

#include "engine_stubs.h"
#include "menus/state_prompt.h"
#include "player/managed/exception.h"

// Runs one link of a chain of pulsing items. Trigger decides whether the item begins and whether
// it is to be skipped, Update advances the clock and writes the wave's alpha, and Finish sets the
// last alpha and wakes the next item. The flags active and skipRequested carry these decisions
// from one call to the next, so a chain needs startRequested set on its first item only.
void PulseSequenceItem_ctor(Frame& f, gref<PulseSequenceItem> self) {
  self->pulseAmplitude = SlotFloat(f, kPsiAmplitude);
  self->pulseFrequency = SlotFloat(f, kPsiFrequency);
  self->baseAlpha = SlotFloat(f, kPsiBaseAlpha);
  self->spareValueA = SlotFloat(f, kPsiSpareA);
  self->spareValueB = SlotFloat(f, kPsiSpareB);
  self->duration = SlotFloat(f, kPsiDuration);
}

bool PulseSequenceItem_IsDone(Frame&, gref<PulseSequenceItem> self) { return self->done; }

void PulseSequenceItem_Trigger(Frame& f, gref<PulseSequenceItem> self) {
  if (self->startRequested) {
    // The request is used up here, so another Trigger does not set the elapsed time back unless a
    // new request was made.
    self->startRequested = false;
    self->active = true;
    self->elapsed = SlotFloat(f, kPsiStartOffset);
  }
  // The skip is only noted here. An item that is not active yet keeps the note until its
  // predecessor activates it, then finishes at its next update and passes the turn on.
  if (self->itemKind != 0 && self->itemKind != 2) self->skipRequested = true;
  const int32_t region = stub::ConsoleRegion_get_GameRegion(f);
  if (self->regionRestricted != 0 &&
      (region == kPsiRestrictedRegionA || region == kPsiRestrictedRegionB)) {
    self->skipRequested = true;
  }
}

void PulseSequenceItem_Start(Frame& f, gref<PulseSequenceItem> self) {
  fn::PulseSequenceItem_Trigger(f, self);
}

void PulseSequenceItem_Update(Frame& f, gref<PulseSequenceItem> self) {
  if (!self->active) return;
  if (self->skipRequested) {
    fn::PulseSequenceItem_Finish(f, self);
    return;
  }
  self->elapsed = script::ToSingle(script::Widen(self->elapsed) +
                                   script::Widen(stub::Time_get_deltaTime(f)));
  // Returning here keeps the wave from overwriting the final alpha that Finish has just set.
  if (self->elapsed > self->duration) {
    fn::PulseSequenceItem_Finish(f, self);
    return;
  }
  // The clock has already advanced, so the time below the threshold counts towards the duration.
  if (self->elapsed < SlotFloat(f, kPsiStartThreshold)) return;
  const float x = script::ToSingle(script::Widen(self->pulseFrequency) *
                                   (script::Widen(self->pulsePhase) + script::Widen(self->elapsed)));
  // Rounding to the nearest whole number leaves a fraction from -0.5 to 0.5: x = 2.75 rounds to 3
  // and gives -0.25, the same point of a full turn as 0.75.
  const double fraction = script::Widen(x) - script::Widen(stub::Mathf_Round(f, x));
  const double angle = script::Widen(SlotFloat(f, kPsiWaveFactor2)) *
                       (script::Widen(SlotFloat(f, kPsiWaveFactor1)) * fraction);
  const float wave = stub::Mathf_Sin(f, script::ToSingle(angle));
  // The result is not clamped: a base of 0.5 with an amplitude of 0.5 swings from 0 to 1, and a
  // larger amplitude goes beyond that.
  const float alpha = script::ToSingle(script::Widen(self->baseAlpha) +
                                       script::Widen(self->pulseAmplitude) * script::Widen(wave));
  fn::PulseSequenceItem_SetAlpha(f, self, stub::Component_get_gameObject(f, self.address), alpha);
}

void PulseSequenceItem_Finish(Frame& f, gref<PulseSequenceItem> self) {
  self->done = true;
  self->active = false;
  fn::PulseSequenceItem_SetAlpha(f, self, stub::Component_get_gameObject(f, self.address),
                                 SlotFloat(f, kPsiFinalAlpha));
  const gref<PulseSequenceItem> next = self->nextItem;
  // The next item and the prompt are both optional; a null or destroyed one is passed over.
  if (stub::Object_op_Implicit(f, next.address)) next->active = true;
  const gref<StatePrompt> prompt = self->closingPrompt;
  if (stub::Object_op_Implicit(f, prompt.address)) fn::StatePrompt_Leave(f, prompt);
}

void PulseSequenceItem_SetAlpha(Frame& f, gref<PulseSequenceItem>, uint32_t target, float alpha) {
  const uint32_t renderer =
      stub::GameObject_GetComponent(f, target, SlotClass(f, kClassRenderer));
  // In Unity this getter gives the renderer its own material instances, so other objects sharing
  // the material keep their alpha.
  const Array<gref<Object>> materials(stub::Renderer_get_materials(f, renderer));
  if (!materials) managed::ThrowNullReference();
  const StringRef property = SlotString(f, kPsiColourProperty);
  for (uint32_t i = 0; i < materials->length(); ++i) {
    const uint32_t material = materials->at(i).address;
    if (!stub::Material_HasProperty(f, material, property)) continue;
    // The colour is read first so that only its alpha changes and red, green and blue stay as they
    // are.
    Colour colour = stub::Material_GetColor(f, material, property);
    colour.a = alpha;
    stub::Material_SetColor(f, material, property, colour);
  }
}
