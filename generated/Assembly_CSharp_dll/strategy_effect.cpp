// StrategyEffect: one more item carried, and the end of the carrying.
#include "strategy_effect.h"

void StrategyEffect_AddItem(Frame&, gref<StrategyEffect> self) {
  self->itemCount = self->itemCount + 1;
}

void StrategyEffect_Stop(Frame&, gref<StrategyEffect> self) { self->itemCount = 0; }
