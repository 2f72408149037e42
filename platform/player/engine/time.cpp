// The engine's time (player/engine/time.h).
#include "player/engine/time.h"

#include <algorithm>

namespace engine {

// Returns the clamped step before time_scale, while time and the fixed steps advance by the scaled
// one.
float Time::BeginFrame(float dt) {
  dt = std::clamp(dt, 0.0f, maximum_delta_time);
  delta_time = dt * time_scale;
  time += delta_time;
  ++frame_count;
  fixed_accumulator_ += delta_time;
  return dt;
}

// Call until false: with 0.625 accumulated and steps of 0.25, two calls succeed and 0.125 stays
// for later frames.
bool Time::TakeFixedStep() {
  if (!(fixed_delta_time > 0.0f) || fixed_accumulator_ < fixed_delta_time) return false;
  fixed_accumulator_ -= fixed_delta_time;
  fixed_time += fixed_delta_time;
  return true;
}

}  // namespace engine
