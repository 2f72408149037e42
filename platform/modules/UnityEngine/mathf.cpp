// UnityEngine.Mathf: clamps and rounding, the elementary functions, interpolation of values and
// angles, wrapping and damped smoothing. Single-precision arguments enter in double precision and
// results are rounded to single precision where they are returned, as the engine's own script
// code computes them (Pow: the double power of the widened arguments, rounded once).
#include <cmath>
#include <limits>

#include "player/managed/exception.h"
#include "player/managed/math.h"
#include "script/guest.h"
#include "unity_engine.h"

namespace {

double Clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

double Repeat(double t, double length) {
  const double r = t - std::floor(t / length) * length;
  return r < 0.0 ? 0.0 : (r > length ? length : r);
}

// The signed shortest turn from `current` to `target`, in -180..180 degrees.
double DeltaAngle(double current, double target) {
  double delta = Repeat(target - current, 360.0);
  if (delta > 180.0) delta -= 360.0;
  return delta;
}

// The critically damped spring toward `target` (the engine's SmoothDamp): the velocity at
// `velocity` is read and written back; the step is the frame time.
double SmoothDampStep(double current, double target, uint32_t velocity, double smooth_time,
                      double max_speed, double dt) {
  if (!velocity) managed::ThrowNullReference();
  double v = script::Load<float>(velocity);
  smooth_time = smooth_time < 0.0001 ? 0.0001 : smooth_time;
  const double omega = 2.0 / smooth_time;
  const double x = omega * dt;
  const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
  const double max_change = max_speed * smooth_time;
  double change = current - target;
  change = change < -max_change ? -max_change : (change > max_change ? max_change : change);
  const double goal = target;
  const double moved_target = current - change;
  const double temp = (v + omega * change) * dt;
  v = (v - omega * temp) * decay;
  double out = moved_target + (change + temp) * decay;
  // No overshoot: arriving past the goal stops at the goal.
  if ((goal - current > 0.0) == (out > goal)) {
    out = goal;
    v = dt > 0.0 ? (out - goal) / dt : 0.0;
  }
  script::Store<float>(velocity, static_cast<float>(v));
  return out;
}

double FrameTime() { return CurrentTime().delta_time; }

}  // namespace

int32_t Mathf_ClampInt(Frame&, int32_t value, int32_t min, int32_t max) {
  return managed::Clamp(value, min, max);
}

float Mathf_ClampFloat(Frame&, float value, float min, float max) {
  return managed::Clamp(value, min, max);
}

float Mathf_Clamp01(Frame&, float value) { return managed::Clamp01(value); }

int32_t Mathf_RoundToInt(Frame&, float value) { return managed::RoundToInt(value); }

float Mathf_Round(Frame&, float value) { return managed::Round(value); }

float Mathf_Abs(Frame&, float value) { return managed::Abs(value); }
float Mathf_Min(Frame&, float a, float b) { return managed::Min(a, b); }
float Mathf_Max(Frame&, float a, float b) { return managed::Max(a, b); }

float Mathf_Pow(Frame&, float value, float power) {
  return static_cast<float>(std::pow(static_cast<double>(value), static_cast<double>(power)));
}
float Mathf_Sqrt(Frame&, float value) { return static_cast<float>(std::sqrt(double{value})); }
float Mathf_Sin(Frame&, float radians) { return static_cast<float>(std::sin(double{radians})); }
float Mathf_Cos(Frame&, float radians) { return static_cast<float>(std::cos(double{radians})); }
float Mathf_Asin(Frame&, float value) { return static_cast<float>(std::asin(double{value})); }

float Mathf_Lerp(Frame&, float a, float b, float t) {
  return static_cast<float>(double{a} + (double{b} - double{a}) * Clamp01(t));
}

float Mathf_LerpAngle(Frame&, float a, float b, float t) {
  return static_cast<float>(double{a} + DeltaAngle(a, b) * Clamp01(t));
}

float Mathf_Repeat(Frame&, float t, float length) { return static_cast<float>(Repeat(t, length)); }

float Mathf_SmoothDamp(Frame&, float current, float target, uint32_t velocity, float smooth_time) {
  return static_cast<float>(SmoothDampStep(current, target, velocity, smooth_time,
                                           std::numeric_limits<double>::infinity(), FrameTime()));
}

float Mathf_SmoothDampAngle(Frame&, float current, float target, uint32_t velocity,
                            float smooth_time, float max_speed) {
  // Toward the goal by the shorter way round: the goal is moved next to the current angle.
  const double goal = double{current} + DeltaAngle(current, target);
  return static_cast<float>(
      SmoothDampStep(current, goal, velocity, smooth_time, max_speed, FrameTime()));
}

float Mathf_Floor(Frame&, float value) { return static_cast<float>(std::floor(double{value})); }
