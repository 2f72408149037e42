// UnityEngine.Vector2: the difference of two vectors and the normalised copy (a vector shorter
// than the engine's normalisation limit gives zero). Instance members take the value's address.
#include <cmath>

#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

Vector2 Vector2_op_Subtraction(Frame&, Vector2 a, Vector2 b) {
  return {a.x.get() - b.x.get(), a.y.get() - b.y.get()};
}

Vector2 Vector2_op_Addition(Frame&, Vector2 a, Vector2 b) {
  return {a.x.get() + b.x.get(), a.y.get() + b.y.get()};
}

Vector2 Vector2_get_normalized(Frame&, uint32_t self) {
  if (!self) managed::ThrowNullReference();
  const Vector2 v = script::abi::ReadValue<Vector2>(self);
  const float x = v.x, y = v.y;
  const float m = std::sqrt(x * x + y * y);
  if (!(m > engine::kNormalizeEpsilon)) return {0.0f, 0.0f};
  return {x / m, y / m};
}
