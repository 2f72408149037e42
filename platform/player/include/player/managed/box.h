// Boxing of value types: a boxed value is an object of the value type's class holding the value
// at +8 (its guest bytes). Unboxing checks the class: a null object raises the null-reference
// exception, an object of another class the invalid-cast exception.
#pragma once

#include <cstdint>
#include <string>

#include "player/managed/api.h"
#include "player/managed/class.h"

namespace managed {

template <typename T>
struct Boxed {
  Object header;
  be<T> value;  // +0x08
};
static_assert(offsetof(Boxed<int32_t>, value) == 0x08);
constexpr uint32_t kBoxedValueOffset = 0x08;

// Boxes `value_size` guest-order bytes (host pointer) as an object of a value class.
MANAGED_API uint32_t Box(ClassHandle value_class, const void* guest_bytes);
// Guest address of the value inside a boxed object after the class test.
MANAGED_API uint32_t UnboxAddress(uint32_t object, ClassHandle value_class);

MANAGED_API uint32_t BoxInt32(int32_t v);
MANAGED_API uint32_t BoxUInt32(uint32_t v);
MANAGED_API uint32_t BoxSingle(float v);
MANAGED_API uint32_t BoxBoolean(bool v);
MANAGED_API int32_t UnboxInt32(uint32_t object);
MANAGED_API uint32_t UnboxUInt32(uint32_t object);
MANAGED_API float UnboxSingle(uint32_t object);
MANAGED_API bool UnboxBoolean(uint32_t object);

// The value text of a boxed primitive (Int32Text, FloatText, ... of its value); false when the
// object is not a boxed primitive.
MANAGED_API bool BoxedPrimitiveText(uint32_t object, std::string* text);

}  // namespace managed
