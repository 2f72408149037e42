// Single-precision values in script code: fields and constants enter sums, products and
// quotients in double precision and are rounded to single precision where they are stored,
// returned or passed on, as the original computes:
//
//   self->speed = script::ToSingle(script::Widen(self->speed) * k);
#pragma once

#include "rex/be.h"

namespace script {

constexpr double Widen(float value) { return static_cast<double>(value); }
constexpr double Widen(rex::be<float> value) { return static_cast<double>(value.get()); }
// Rounds a double result to single precision (to nearest, as the store of a single does).
constexpr float ToSingle(double value) { return static_cast<float>(value); }

}  // namespace script
