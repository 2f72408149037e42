// UnityEngine.Random: the class library's seeded random numbers.
#include "player/managed/random.h"

#include "unity_engine.h"

// Integer, float and value draws all come from the one global generator, so they share its state
// and a seed bears on them all.
int32_t Random_RangeInt(Frame&, int32_t min, int32_t max) {
  return managed::GlobalRandom().Range(min, max);
}

float Random_RangeFloat(Frame&, float min, float max) {
  return managed::GlobalRandom().Range(min, max);
}

float Random_get_value(Frame&) { return managed::GlobalRandom().Value(); }

void Random_set_seed(Frame&, int32_t seed) { managed::GlobalRandom().Seed(seed); }
