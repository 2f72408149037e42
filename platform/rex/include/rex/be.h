// Big-endian values as guest memory stores them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rex {

template <typename T>
constexpr T byte_swap(T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    auto v = std::bit_cast<uint16_t>(value);
    return std::bit_cast<T>(static_cast<uint16_t>((v >> 8) | (v << 8)));
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
  } else {
    static_assert(sizeof(T) == 8);
    return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
  }
}

// A value stored big-endian; converts on every load and store. Used as the field type of every
// guest-memory layout, so a struct of be<> fields mirrors the guest's bytes exactly.
template <typename T>
struct be {
  static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
  be() = default;
  constexpr be(T v) : raw(byte_swap(v)) {}  // NOLINT(google-explicit-constructor)
  constexpr operator T() const { return byte_swap(raw); }  // NOLINT
  constexpr T get() const { return byte_swap(raw); }
  be& operator=(T v) {
    raw = byte_swap(v);
    return *this;
  }
  be& operator+=(T v) { return *this = get() + v; }
  be& operator-=(T v) { return *this = get() - v; }
  be& operator|=(T v) { return *this = get() | v; }
  be& operator&=(T v) { return *this = get() & v; }
  be& operator++() { return *this = get() + 1; }
  be& operator--() { return *this = get() - 1; }
  T raw;
};

static_assert(sizeof(be<uint32_t>) == 4 && alignof(be<uint32_t>) == 4);

// Unaligned big-endian loads and stores at a host pointer.
template <typename T>
inline T load_be(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return byte_swap(v);
}
template <typename T>
inline void store_be(void* p, T v) {
  v = byte_swap(v);
  std::memcpy(p, &v, sizeof(T));
}

}  // namespace rex
