// Guest memory as script code sees it: typed 32-bit guest references and big-endian fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "rex/be.h"
#include "rex/memory.h"

namespace script {

using rex::be;

// Host address of a guest address in the guest memory in use.
inline uint8_t* Host(uint32_t address) {
  return rex::memory::TranslateVirtual(rex::memory::GuestBase(), address);
}

template <typename T>
inline T Load(uint32_t address) {
  return rex::load_be<T>(Host(address));
}
template <typename T>
inline void Store(uint32_t address, T value) {
  rex::store_be<T>(Host(address), value);
}
// The same in the guest memory of a call: `base` is the host pointer of guest address 0 that every
// translated function is handed (no look-up of the memory in use).
template <typename T>
inline T Load(uint8_t* base, uint32_t address) {
  return rex::load_be<T>(rex::memory::TranslateVirtual(base, address));
}
template <typename T>
inline void Store(uint8_t* base, uint32_t address, T value) {
  rex::store_be<T>(rex::memory::TranslateVirtual(base, address), value);
}

// Raises the class library's System.NullReferenceException: what a read or write through a null
// reference does in the guest, where page 0 is never mapped and the runtime turns the fault into
// the managed exception. The managed runtime of the program defines it (every module library
// binds to the program's one copy when it is loaded), so a script method reached with a null
// object leaves through the engine's per-message handling instead of ending the process.
[[noreturn]] __attribute__((visibility("default"))) void NullReference();

// A typed guest reference: a 32-bit guest address, 0 being null. T is the layout struct of what
// it points at (a struct of be<> fields). Field addresses wrap in 32 bits. Reading or writing
// through a null reference (`->`, `*`) raises the null-reference exception; `get()` is the raw
// host address, for code that has tested the reference itself.
template <typename T>
struct gref {
  uint32_t address = 0;

  constexpr gref() = default;
  constexpr explicit gref(uint32_t a) : address(a) {}
  constexpr gref(std::nullptr_t) {}  // NOLINT

  T* get() const { return reinterpret_cast<T*>(Host(address)); }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  constexpr explicit operator bool() const { return address != 0; }
  constexpr bool operator==(const gref&) const = default;

  // The same address seen as another layout (a base or derived class).
  template <typename U>
  constexpr gref<U> as() const {
    return gref<U>(address);
  }
  // Guest address of a field of T, computed as in the guest: reference plus offset, wrapping.
  template <typename F>
  uint32_t field_address(F T::*member) const {
    const T* null_object = nullptr;
    auto offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&(null_object->*member)));
    return address + offset;
  }

 private:
  T* checked() const {
    if (address == 0) [[unlikely]] NullReference();
    return get();
  }
};
template <typename T>
using gptr = gref<T>;

template <typename T>
struct is_gref : std::false_type {};
template <typename T>
struct is_gref<gref<T>> : std::true_type {};
template <typename T>
inline constexpr bool is_gref_v = is_gref<T>::value;

// A reference stored in guest memory (a big-endian word) with its target type.
template <typename T>
struct bref {
  be<uint32_t> raw;
  bref() = default;
  bref(gref<T> r) : raw(r.address) {}  // NOLINT
  operator gref<T>() const { return gref<T>(raw.get()); }  // NOLINT
  gref<T> get() const { return gref<T>(raw.get()); }
  T* operator->() const { return get().operator->(); }
  explicit operator bool() const { return raw.get() != 0; }
  bref& operator=(gref<T> r) {
    raw = r.address;
    return *this;
  }
};
static_assert(sizeof(bref<int>) == 4);

// A bool field: one byte, 0 or 1 as written by the guest (other values read as true).
struct bbool {
  uint8_t raw;
  bbool() = default;
  bbool(bool v) : raw(v ? 1 : 0) {}  // NOLINT
  operator bool() const { return raw != 0; }  // NOLINT
};
static_assert(sizeof(bbool) == 1);

}  // namespace script

// The one form of a layout's assertions: a field at its offset, a layout of its size.
//   GUEST_FIELD(TwoStateTrigger, index, 0x1C);
//   GUEST_SIZE(TwoStateTrigger, 0x24);
#define GUEST_FIELD(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "::" #field " must lie at " #offset)
#define GUEST_SIZE(type, size) static_assert(sizeof(type) == (size), #type " must be " #size " bytes")
