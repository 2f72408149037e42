// The engine's time: the frame's delta, the fixed step, game time, the frame count and the time
// scale. Tests step it by hand through Engine::Step, or set its values directly.
#pragma once

#include <cstdint>

#include "player/engine/objects.h"

namespace engine {

class ENGINE_API Time {
 public:
  float delta_time = 0.0f;
  float fixed_delta_time = 0.02f;
  float time = 0.0f;        // scaled time since the engine started
  float fixed_time = 0.0f;  // time of the last fixed step
  float time_scale = 1.0f;
  uint32_t frame_count = 0;
  float maximum_delta_time = 0.3333333f;  // a longer frame is cut to this

  // Begins a frame of dt seconds of real time: cuts dt to 0..maximum_delta_time, sets the scaled
  // delta, advances the game time and the frame count, and adds the delta to what the fixed
  // steps owe. Returns the real time the frame counts.
  float BeginFrame(float dt);
  // Takes one fixed step when the time owed holds one (advancing fixed_time); false when none is
  // due (or the fixed step is not positive).
  bool TakeFixedStep();

 private:
  float fixed_accumulator_ = 0.0f;
};

}  // namespace engine
