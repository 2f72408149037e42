// One-dimensional managed arrays: +8 bounds word (0), +12 element count, elements from +16, held
// inline (1-, 2-, 4- and 8-byte primitives, references as 4-byte addresses, value types such as
// 16-byte colours at their full size, no padding between elements).
//
// Every element access checks the index, taken as unsigned, against the count (a negative index
// fails too) and raises the index-out-of-range exception; a store into an array of references
// checks the stored object's class against the element class (array-type-mismatch exception);
// an access through a null array raises the null-reference exception.
//
// Typed view: ArrayOf<T> is the layout, Array<T> = gref<ArrayOf<T>> the reference, so
//   Array<int32_t> a = managed::NewArray<int32_t>(4);  a->set(0, 7);  int32_t v = a->at(0);
// T is an arithmetic type (bool is a 1-byte element), a reference gref<U>, or a value layout
// struct (be<> fields, copied as its guest bytes).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "player/managed/api.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"

namespace managed {

struct ArrayHeader {
  Object header;
  be<uint32_t> bounds;  // +0x08: 0 for one-dimensional arrays
  be<uint32_t> length;  // +0x0C
};
static_assert(offsetof(ArrayHeader, bounds) == 0x08);
static_assert(offsetof(ArrayHeader, length) == 0x0C);
static_assert(sizeof(ArrayHeader) == 0x10);
constexpr uint32_t kArrayDataOffset = 0x10;

// Checks a reference store: a null value always passes; otherwise the value's class must be
// assignable to the array's element class, else the array-type-mismatch exception.
MANAGED_API void CheckArrayStore(ClassHandle array_class, uint32_t value);

namespace detail {
template <typename T>
struct ElementTraits {
  static_assert(std::is_trivially_copyable_v<T>, "array elements are guest layouts");
  static constexpr uint32_t kSize = sizeof(T);
  static constexpr bool kReference = false;
  static T Load(const uint8_t* p) {
    if constexpr (std::is_same_v<T, bool>) {
      return *p != 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
      return rex::load_be<T>(p);
    } else {
      T v;
      std::memcpy(&v, p, sizeof(T));
      return v;
    }
  }
  static void Store(uint8_t* p, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      *p = v ? 1 : 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
      rex::store_be<T>(p, v);
    } else {
      std::memcpy(p, &v, sizeof(T));
    }
  }
};
template <typename U>
struct ElementTraits<gref<U>> {
  static constexpr uint32_t kSize = 4;
  static constexpr bool kReference = true;
  static gref<U> Load(const uint8_t* p) { return gref<U>(rex::load_be<uint32_t>(p)); }
  static void Store(uint8_t* p, gref<U> v) { rex::store_be<uint32_t>(p, v.address); }
};
}  // namespace detail

template <typename T>
struct ArrayOf : ArrayHeader {
  using Traits = detail::ElementTraits<T>;
  static constexpr uint32_t kElementSize = Traits::kSize;

  uint32_t length() const {
    if (IsNullHost(this)) ThrowNullReference();
    return ArrayHeader::length;
  }
  T at(uint32_t i) const { return Traits::Load(element(i)); }
  void set(uint32_t i, const T& v) {
    uint8_t* p = element(i);
    if constexpr (Traits::kReference) CheckArrayStore(header.klass, v.address);
    Traits::Store(p, v);
  }
  // Host address of element i after the null and bounds checks.
  uint8_t* element(uint32_t i) const {
    if (IsNullHost(this)) ThrowNullReference();
    if (i >= ArrayHeader::length.get()) ThrowIndexOutOfRange();
    return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(this)) + kArrayDataOffset +
           i * kElementSize;
  }
};
static_assert(sizeof(ArrayOf<int32_t>) == sizeof(ArrayHeader));

template <typename T>
using Array = gref<ArrayOf<T>>;

// A new zero-filled array of `length` elements of the element class. A negative length raises
// the overflow exception.
MANAGED_API uint32_t NewArray(ClassHandle element_class, int32_t length);
// The shared empty array of an element class (made once, never changed).
MANAGED_API uint32_t EmptyArray(ClassHandle element_class);
// Array length with the null test.
MANAGED_API uint32_t ArrayLength(uint32_t array);
// Guest address of element i of any array, after the null and bounds tests.
MANAGED_API uint32_t ArrayElementAddress(uint32_t array, uint32_t index);
// The element class of an array object.
MANAGED_API ClassHandle ArrayElementClass(uint32_t array);
// Array.Copy for one-dimensional arrays of the same element class (overlap allowed); ranges are
// checked (argument-out-of-range exception), a class mismatch raises array-type-mismatch.
MANAGED_API void ArrayCopy(uint32_t source, int32_t source_index, uint32_t destination,
                           int32_t destination_index, int32_t count);

// The built-in element class of a primitive host type (System.Int32 for int32_t, System.Single
// for float, System.Boolean for bool, ...).
template <typename T>
ClassHandle PrimitiveClass();

template <typename T>
Array<T> NewArray(int32_t length) {
  return Array<T>(NewArray(PrimitiveClass<T>(), length));
}
template <typename T>
Array<T> NewArray(ClassHandle element_class, int32_t length) {
  return Array<T>(NewArray(element_class, length));
}

}  // namespace managed

#include "player/managed/primitive_class.h"
