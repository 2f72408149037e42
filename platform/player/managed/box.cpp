// Boxing.
#include "player/managed/box.h"

#include <bit>
#include <cstring>

#include "internal.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"

namespace managed {

// Copies value_size bytes unchanged behind the object header, so guest_bytes must already be in
// guest byte order and at least that long. A reference class is a mistake of the host caller and
// throws a host exception, not a managed one.
uint32_t Box(ClassHandle value_class, const void* guest_bytes) {
  const ClassInfo& info = internal::Info(value_class);
  if (!info.is_value_type()) throw std::invalid_argument("Box of a reference class: " + info.name);
  uint32_t object = NewObject(value_class);
  std::memcpy(script::Host(object + kBoxedValueOffset), guest_bytes, info.value_size);
  return object;
}

// The class must match exactly, with no conversion: a boxed Int32 cannot be unboxed as UInt32. The
// result is an address inside the box, so a write through it changes the boxed value.
uint32_t UnboxAddress(uint32_t object, ClassHandle value_class) {
  if (!object) ThrowNullReference();
  if (ClassOf(object) != value_class) ThrowInvalidCast();
  return object + kBoxedValueOffset;
}

namespace {
// Turns a host value into big-endian guest bytes before boxing, so the Int32 value 1 becomes 00 00
// 00 01. T must be as wide as the class's registered value size, because Box copies that many
// bytes out of this buffer.
template <typename T>
uint32_t BoxValue(ClassHandle cls, T v) {
  uint8_t bytes[sizeof(T)];
  rex::store_be<T>(bytes, v);
  return Box(cls, bytes);
}
}  // namespace

uint32_t BoxInt32(int32_t v) { return BoxValue(builtins().int32, v); }
uint32_t BoxUInt32(uint32_t v) { return BoxValue(builtins().uint32, v); }
uint32_t BoxSingle(float v) { return BoxValue(builtins().single, v); }
// The type is given as uint8_t so that the one byte stored matches System.Boolean's size and is
// exactly 0 or 1.
uint32_t BoxBoolean(bool v) { return BoxValue<uint8_t>(builtins().boolean, v ? 1 : 0); }

int32_t UnboxInt32(uint32_t object) {
  return script::Load<int32_t>(UnboxAddress(object, builtins().int32));
}
uint32_t UnboxUInt32(uint32_t object) {
  return script::Load<uint32_t>(UnboxAddress(object, builtins().uint32));
}
float UnboxSingle(uint32_t object) {
  return script::Load<float>(UnboxAddress(object, builtins().single));
}
// Any nonzero byte counts as true, not just the 1 that BoxBoolean stores.
bool UnboxBoolean(uint32_t object) {
  return script::Load<uint8_t>(UnboxAddress(object, builtins().boolean)) != 0;
}

namespace internal {

// Decides equality on the host without calling a guest Equals. The same address, or two nulls, is
// equal; different classes never are. Strings compare through StringEquals, boxed values by their
// contents, and other reference objects only by address.
bool ObjectsEqual(uint32_t a, uint32_t b) {
  if (a == b) return true;
  if (!a || !b) return false;
  const ClassHandle cls = ClassOf(a);
  if (cls != ClassOf(b)) return false;
  const Builtins& bi = builtins();
  if (cls == bi.string) return StringEquals(StringRef(a), StringRef(b));
  const ClassInfo* info = GetClassInfo(cls);
  if (!info || !info->is_value_type()) return false;
  // Floating-point values are compared as numbers because their bits would mislead: 0.0 and -0.0
  // are equal with different bits. The second half of the test makes two NaNs equal, which ==
  // alone would deny.
  if (cls == bi.single) {
    float x = script::Load<float>(a + kBoxedValueOffset), y = script::Load<float>(b + kBoxedValueOffset);
    return x == y || (x != x && y != y);
  }
  if (cls == bi.double_type) {
    double x = script::Load<double>(a + kBoxedValueOffset), y = script::Load<double>(b + kBoxedValueOffset);
    return x == y || (x != x && y != y);
  }
  // Other value types compare byte by byte over the unboxed size, so a reference held in a struct
  // matches only the same address.
  return std::memcmp(script::Host(a + kBoxedValueOffset), script::Host(b + kBoxedValueOffset),
                     info->value_size) == 0;
}

}  // namespace internal

// Returns false and leaves text untouched for null and for a class outside this list. The match is
// on the exact class, so a boxed enum is not formatted as its underlying number.
bool BoxedPrimitiveText(uint32_t object, std::string* text) {
  if (!object) return false;
  const Builtins& b = builtins();
  const ClassHandle cls = ClassOf(object);
  const uint32_t v = object + kBoxedValueOffset;
  if (cls == b.int32) {
    *text = Int32Text(script::Load<int32_t>(v));
  } else if (cls == b.uint32) {
    *text = UInt32Text(script::Load<uint32_t>(v));
  } else if (cls == b.single) {
    *text = FloatText(script::Load<float>(v));
  } else if (cls == b.boolean) {
    *text = script::Load<uint8_t>(v) ? "True" : "False";
  } else if (cls == b.double_type) {
    *text = DoubleText(script::Load<double>(v));
  } else if (cls == b.int64) {
    *text = Int64Text(script::Load<int64_t>(v));
  } else if (cls == b.uint64) {
    *text = std::to_string(script::Load<uint64_t>(v));
  } else if (cls == b.int16) {
    *text = Int32Text(script::Load<int16_t>(v));
  } else if (cls == b.uint16) {
    *text = Int32Text(script::Load<uint16_t>(v));
  } else if (cls == b.byte) {
    *text = Int32Text(script::Load<uint8_t>(v));
  } else if (cls == b.sbyte) {
    *text = Int32Text(script::Load<int8_t>(v));
  } else if (cls == b.intptr) {
    *text = Int32Text(script::Load<int32_t>(v));
  } else if (cls == b.char_type) {
    // A char is one UTF-16 unit; it goes through a string to be converted to UTF-8.
    char16_t c = script::Load<uint16_t>(v);
    *text = ToUtf8(CharToString(c));
  } else {
    return false;
  }
  return true;
}

}  // namespace managed
