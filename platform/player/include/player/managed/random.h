// The engine's random source: a seedable, deterministic xorshift128 generator.
//
// Seeding (InitState): x = seed, then y, z, w each the previous word times 1812433253 plus 1.
// Range(int min, int max) returns min <= r < max for min < max, max < r <= min for min > max,
// and min when they are equal. Range(float min, float max) and Value() include both bounds.
#pragma once

#include <cstdint>

#include "player/managed/api.h"

namespace managed {

class RandomSource {
 public:
  explicit RandomSource(int32_t seed = 0) { Seed(seed); }

  void Seed(int32_t seed) {
    x_ = static_cast<uint32_t>(seed);
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
  }

  uint32_t NextUInt32() {
    uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
  }

  // A float in [0, 1], both bounds included.
  float Value() { return static_cast<float>(NextUInt32() & 0x7FFFFFu) * (1.0f / 8388607.0f); }

  int32_t Range(int32_t min, int32_t max) {
    if (min < max) {
      uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
      return static_cast<int32_t>(static_cast<uint32_t>(min) + NextUInt32() % span);
    }
    if (min > max) {
      uint32_t span = static_cast<uint32_t>(min) - static_cast<uint32_t>(max);
      return static_cast<int32_t>(static_cast<uint32_t>(min) - NextUInt32() % span);
    }
    return min;
  }

  float Range(float min, float max) {
    float t = Value();
    return static_cast<float>(static_cast<double>(min) * (1.0 - t) + static_cast<double>(max) * t);
  }

  struct State {
    uint32_t x, y, z, w;
  };
  State state() const { return {x_, y_, z_, w_}; }
  void set_state(const State& s) {
    x_ = s.x;
    y_ = s.y;
    z_ = s.z;
    w_ = s.w;
  }

 private:
  uint32_t x_, y_, z_, w_;
};

// The one random source of the engine (Random.Range, Random.value, Random.seed).
MANAGED_API RandomSource& GlobalRandom();

}  // namespace managed
