// PrimitiveClass<T>: the built-in class of a primitive host type.
#pragma once

#include <cstdint>
#include <type_traits>

#include "player/managed/runtime.h"

namespace managed {

// Picks the built-in class handle for a host type at compile time, by exact type match, so
// char16_t gives char_type while uint16_t gives uint16, and a const-qualified or unlisted type
// stops the build.
template <typename T>
ClassHandle PrimitiveClass() {
  // Read afresh on each call rather than cached, since Shutdown forgets every class; the handles
  // are registered by Initialize, which must therefore have run first.
  const Builtins& b = builtins();
  if constexpr (std::is_same_v<T, bool>) return b.boolean;
  else if constexpr (std::is_same_v<T, uint8_t>) return b.byte;
  else if constexpr (std::is_same_v<T, int8_t>) return b.sbyte;
  else if constexpr (std::is_same_v<T, char16_t>) return b.char_type;
  else if constexpr (std::is_same_v<T, int16_t>) return b.int16;
  else if constexpr (std::is_same_v<T, uint16_t>) return b.uint16;
  else if constexpr (std::is_same_v<T, int32_t>) return b.int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return b.uint32;
  else if constexpr (std::is_same_v<T, int64_t>) return b.int64;
  else if constexpr (std::is_same_v<T, uint64_t>) return b.uint64;
  else if constexpr (std::is_same_v<T, float>) return b.single;
  else if constexpr (std::is_same_v<T, double>) return b.double_type;
  else static_assert(!sizeof(T), "no built-in class for this type; pass the element class");
}

}  // namespace managed
