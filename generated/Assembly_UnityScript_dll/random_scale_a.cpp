// RandomScaleA: its defaults and its factor.
#include "random_scale_a.h"

#include "engine_stubs.h"

// Loads the two bounds that ScaleByRandomFactor reads whenever ApplyFactor runs; the scale written
// by one call is the next call's input.
void RandomScaleA_ctor(Frame& f, gref<RandomScaleA> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->factorMin = SlotFloat(f, kRsaFactorMin);
  self->factorMax = SlotFloat(f, kRsaFactorMax);
}

void RandomScaleA_ApplyFactor(Frame& f, gref<RandomScaleA> self) { ScaleByRandomFactor(f, self); }

void RandomScaleA_ScriptBody(Frame&, gref<RandomScaleA>) {}
