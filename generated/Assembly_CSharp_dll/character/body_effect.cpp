// BodyEffect: the amount kept.
#include "character/body_effect.h"

void BodyEffect_SetAmount(Frame&, gref<BodyEffect> self, float amount) { self->amount = amount; }
