// RandomScaleB: its defaults and its factor.
#include "random_scale_b.h"

#include "engine_stubs.h"

// Loads the bounds from this class's own slots; ApplyFactor then runs the template shared with
// RandomScaleA, which draws between them.
void RandomScaleB_ctor(Frame& f, gref<RandomScaleB> self) {
  stub::MonoBehaviour_ctor(f, self.address);
  self->factorMin = SlotFloat(f, kRsbFactorMin);
  self->factorMax = SlotFloat(f, kRsbFactorMax);
}

void RandomScaleB_ApplyFactor(Frame& f, gref<RandomScaleB> self) { ScaleByRandomFactor(f, self); }

void RandomScaleB_ScriptBody(Frame&, gref<RandomScaleB>) {}
