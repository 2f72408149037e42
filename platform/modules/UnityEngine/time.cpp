// UnityEngine.Time: the fixed step and the time scale, which refuse what the engine cannot run.
#include <algorithm>

#include "unity_engine.h"

void Time_set_fixedDeltaTime(Frame&, float value) {
  if (value > 0.0f) Current().time().fixed_delta_time = value;
}

void Time_set_timeScale(Frame&, float value) {
  Current().time().time_scale = std::max(value, 0.0f);
}
