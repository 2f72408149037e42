// The engine's one random source.
#include "player/managed/random.h"

#include "internal.h"

namespace managed {

namespace {
RandomSource& Global() {
  static RandomSource* source = new RandomSource(0);  // lives for the process
  return *source;
}
}  // namespace

RandomSource& GlobalRandom() { return Global(); }

namespace internal {
void ResetRandom() {
  Global().Seed(0);
  Global().ClearScript();
}
}  // namespace internal

}  // namespace managed
