// System.Math.
#include <cmath>

#include "mscorlib.h"

namespace m = managed;

// -2147483648 has no positive counterpart in int32_t, and std::abs is undefined for it, so
// integers go through the runtime's own Abs.
int32_t Math_AbsInt(Frame&, int32_t v) { return m::Abs(v); }
float Math_AbsFloat(Frame&, float v) { return std::fabs(v); }
double Math_AbsDouble(Frame&, double v) { return std::fabs(v); }
int32_t Math_MinInt(Frame&, int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Math_MaxInt(Frame&, int32_t a, int32_t b) { return a > b ? a : b; }
// Math.Min and Math.Max of floats pass a NaN on.
float Math_MinFloat(Frame&, float a, float b) {
  // Every comparison with NaN is false. Min(NaN, 1) returns a through the isnan test; Min(1, NaN)
  // fails both tests and returns b, the NaN.
  if (a < b || std::isnan(a)) return a;
  return b;
}
float Math_MaxFloat(Frame&, float a, float b) {
  if (a > b || std::isnan(a)) return a;
  return b;
}
double Math_Floor(Frame&, double v) { return std::floor(v); }
double Math_Ceiling(Frame&, double v) { return std::ceil(v); }
// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
double Math_Round(Frame&, double v) { return m::RoundHalfEven(v); }
double Math_Sqrt(Frame&, double v) { return std::sqrt(v); }
double Math_Pow(Frame&, double x, double y) { return std::pow(x, y); }
double Math_Sin(Frame&, double v) { return std::sin(v); }
double Math_Cos(Frame&, double v) { return std::cos(v); }
double Math_Atan2(Frame&, double y, double x) { return std::atan2(y, x); }
