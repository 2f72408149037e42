// The engine's random source: a seedable, deterministic xorshift128 generator.
//
// Seeding (InitState): x = seed, then y, z, w each the previous word times 1812433253 plus 1.
// Range(int min, int max) returns min <= r < max for min < max, max < r <= min for min > max,
// and min when they are equal. Range(float min, float max) and Value() include both bounds.
//
// Tests can script the draws one by one: each scripted value answers the next draw of its kind
// (integer ranges; float ranges and Value) in order, in place of the generator, which is then not
// advanced; once the script of a kind is used up the generator answers again. A scripted value
// outside the range asked for is a mistake of the test and throws std::logic_error. From the
// first scripted value until the script is cleared every integer range asked for is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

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
  float Value() {
    if (!scripted_floats_.empty()) return ScriptedFloat(0.0f, 1.0f);
    return static_cast<float>(NextUInt32() & 0x7FFFFFu) * (1.0f / 8388607.0f);
  }

  int32_t Range(int32_t min, int32_t max) {
    if (recording_) int_ranges_.emplace_back(min, max);
    if (!scripted_ints_.empty()) {
      const int32_t d = scripted_ints_.front();
      scripted_ints_.pop_front();
      const bool inside = min < max ? (d >= min && d < max)
                                    : (min > max ? (d > max && d <= min) : d == min);
      if (!inside) throw std::logic_error("scripted random draw outside the range asked for");
      return d;
    }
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
    if (!scripted_floats_.empty()) return ScriptedFloat(min, max);
    float t = Value();
    return static_cast<float>(static_cast<double>(min) * (1.0 - t) + static_cast<double>(max) * t);
  }

  // The scripted draws (appended to what is still queued) and the record of integer ranges.
  void ScriptInts(const std::vector<int32_t>& draws) {
    recording_ = true;
    scripted_ints_.insert(scripted_ints_.end(), draws.begin(), draws.end());
  }
  void ScriptFloats(const std::vector<float>& draws) {
    recording_ = true;
    scripted_floats_.insert(scripted_floats_.end(), draws.begin(), draws.end());
  }
  size_t scripted_left() const { return scripted_ints_.size() + scripted_floats_.size(); }
  const std::vector<std::pair<int32_t, int32_t>>& int_ranges() const { return int_ranges_; }
  void ClearScript() {
    recording_ = false;
    scripted_ints_.clear();
    scripted_floats_.clear();
    int_ranges_.clear();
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
  float ScriptedFloat(float min, float max) {
    const float d = scripted_floats_.front();
    scripted_floats_.pop_front();
    if (!((d >= min && d <= max) || (d >= max && d <= min))) {
      throw std::logic_error("scripted random draw outside the range asked for");
    }
    return d;
  }

  uint32_t x_, y_, z_, w_;
  bool recording_ = false;
  std::deque<int32_t> scripted_ints_;
  std::deque<float> scripted_floats_;
  std::vector<std::pair<int32_t, int32_t>> int_ranges_;
};

// The one random source of the engine (Random.Range, Random.value, Random.seed).
MANAGED_API RandomSource& GlobalRandom();

}  // namespace managed
