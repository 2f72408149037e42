// Math as the engine's Mathf and the class library's Math compute it, and the saturating float
// conversions of script code. Single-precision arguments enter in double precision where the
// original does, and results are rounded to single precision where they are returned.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "player/managed/exception.h"

namespace managed {

// Truncation toward zero with saturation: NaN and values below the range give the smallest
// integer, values above it the largest (the conversion the console's fctiwz performs).
inline int32_t SaturatingToInt32(double v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
// The 64-bit conversion (fctidz): NaN gives the smallest 64-bit integer.
inline int64_t SaturatingToInt64(double v) {
  if (std::isnan(v)) return std::numeric_limits<int64_t>::min();
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}
// Unsigned 32-bit: negative values and NaN give 0, values above the range the largest.
inline uint32_t SaturatingToUInt32(double v) {
  if (std::isnan(v) || v <= 0.0) return 0;
  if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}
// A checked conversion (C#'s checked cast): truncation toward zero, the overflow exception for
// NaN and for values outside the int32 range.
inline int32_t CheckedToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) ThrowOverflow();
  return static_cast<int32_t>(v);
}
// The script's float-to-long: 64-bit truncation toward zero (saturating).
inline int64_t FloatToLong(double v) { return SaturatingToInt64(v); }

// Mathf.Clamp, Min, Max, Abs: comparisons as the engine writes them (a NaN value passes Clamp
// unchanged; Min/Max return the second argument when a comparison fails).
inline float Clamp(float v, float min, float max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}
inline int32_t Clamp(int32_t v, int32_t min, int32_t max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
inline float Abs(float v) { return std::fabs(v); }
// Math.Abs of an int: the smallest int has no positive counterpart (overflow exception).
inline int32_t Abs(int32_t v) {
  if (v == std::numeric_limits<int32_t>::min()) ThrowOverflow();
  return v < 0 ? -v : v;
}
inline float Floor(float v) { return static_cast<float>(std::floor(static_cast<double>(v))); }
inline float Ceil(float v) { return static_cast<float>(std::ceil(static_cast<double>(v))); }
// Math.Round: to the nearest integer, halves to the even neighbour.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline float Round(float v) { return static_cast<float>(RoundHalfEven(static_cast<double>(v))); }
inline int32_t FloorToInt(float v) { return SaturatingToInt32(std::floor(static_cast<double>(v))); }
inline int32_t CeilToInt(float v) { return SaturatingToInt32(std::ceil(static_cast<double>(v))); }
inline int32_t RoundToInt(float v) { return SaturatingToInt32(RoundHalfEven(static_cast<double>(v))); }
// The C# remainder of doubles (fmod: the sign of the dividend).
inline double Remainder(double a, double b) { return std::fmod(a, b); }

}  // namespace managed
