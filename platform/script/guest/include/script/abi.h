// How typed values travel in the guest register context, by the console's calling convention:
// integers, bools, enums and references in r3, r4, ... (low 32 bits, sign- or zero-extended to the
// 64-bit slot); floats in f1, f2, ... as doubles; a value type by the address of a copy the caller
// made on the guest stack (one of 8 bytes or less travels in a register instead, as its bytes); a
// returned value type through a buffer whose address the caller passes in r3 (the arguments then
// start at r4). Results come back in r3 or f1.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "rex/ppc.h"
#include "script/guest.h"

namespace script::abi {

enum class Kind { kGpr, kFpr, kSmallValue, kValue };

template <typename T>
constexpr Kind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (is_gref_v<U> || std::is_integral_v<U> || std::is_enum_v<U>) {
    return Kind::kGpr;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Kind::kFpr;
  } else {
    static_assert(std::is_trivially_copyable_v<U>, "value types must be guest layouts");
    return sizeof(U) <= 8 ? Kind::kSmallValue : Kind::kValue;
  }
}

template <typename T>
constexpr bool ReturnsInBuffer() {
  if constexpr (std::is_void_v<T>) {
    return false;
  } else {
    return KindOf<T>() == Kind::kValue || KindOf<T>() == Kind::kSmallValue;
  }
}
template <typename T>
constexpr bool kReturnsInBuffer = ReturnsInBuffer<T>();

// Register numbers for each parameter: GPR index (3..10) or FPR index (1..13).
template <bool Buffer, typename... A>
constexpr std::array<int, sizeof...(A)> RegisterPlan() {
  std::array<int, sizeof...(A)> plan{};
  int gpr = Buffer ? 4 : 3;
  int fpr = 1;
  size_t i = 0;
  ((plan[i++] = (KindOf<A>() == Kind::kFpr) ? fpr++ : gpr++), ...);
  return plan;
}

template <bool Buffer, typename... A>
constexpr bool FitsInRegisters() {
  if constexpr (sizeof...(A) == 0) {
    return true;
  } else {
    auto plan = RegisterPlan<Buffer, A...>();
    size_t i = 0;
    bool ok = true;
    ((ok = ok && (KindOf<A>() == Kind::kFpr ? plan[i] <= 13 : plan[i] <= 10), ++i), ...);
    return ok;
  }
}

inline uint64_t& Gpr(PPCContext& ctx, int n) { return ctx.gpr(n).u64; }

template <typename T>
uint64_t ToRegister(T value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (is_gref_v<U>) {
    return value.address;
  } else if constexpr (std::is_same_v<U, bool>) {
    return value ? 1 : 0;
  } else if constexpr (std::is_enum_v<U>) {
    return ToRegister(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_signed_v<U>) {
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  } else {
    return static_cast<uint64_t>(value);
  }
}

template <typename T>
T FromRegister(uint64_t raw) {
  using U = std::remove_cvref_t<T>;
  if constexpr (is_gref_v<U>) {
    return U(static_cast<uint32_t>(raw));
  } else if constexpr (std::is_same_v<U, bool>) {
    return (raw & 0xFF) != 0;
  } else if constexpr (std::is_enum_v<U>) {
    return static_cast<U>(FromRegister<std::underlying_type_t<U>>(raw));
  } else {
    return static_cast<U>(raw);  // the low bits: integers live in the low half of the slot
  }
}

// A value type of 8 bytes or less, carried in a register as its guest bytes (first byte most
// significant).
template <typename T>
uint64_t PackSmall(const T& value) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, &value, sizeof(T));
  uint64_t raw = 0;
  for (size_t i = 0; i < sizeof(T); ++i) raw = (raw << 8) | bytes[i];
  return raw;
}
template <typename T>
T UnpackSmall(uint64_t raw) {
  uint8_t bytes[8] = {};
  for (size_t i = sizeof(T); i-- > 0;) {
    bytes[i] = static_cast<uint8_t>(raw);
    raw >>= 8;
  }
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
T ReadValue(uint32_t address) {
  T value;
  std::memcpy(&value, Host(address), sizeof(T));
  return value;
}
template <typename T>
void WriteValue(uint32_t address, const T& value) {
  std::memcpy(Host(address), &value, sizeof(T));
}
// The same in the guest memory of a call (see Load(base, address)).
template <typename T>
T ReadValue(uint8_t* base, uint32_t address) {
  T value;
  std::memcpy(&value, rex::memory::TranslateVirtual(base, address), sizeof(T));
  return value;
}
template <typename T>
void WriteValue(uint8_t* base, uint32_t address, const T& value) {
  std::memcpy(rex::memory::TranslateVirtual(base, address), &value, sizeof(T));
}

// The marshalling below runs on every call into a typed function: it is inlined into the
// adapter, which then reads each parameter straight from its register slot.

// A parameter of a typed function as the calling convention brings it: from its register, or
// from the caller's copy whose address the register holds.
template <typename T>
[[gnu::always_inline]] inline T ReadArgument(PPCContext& ctx, uint8_t* base, int reg) {
  using U = std::remove_cvref_t<T>;
  constexpr Kind kind = KindOf<U>();
  if constexpr (kind == Kind::kGpr) {
    return FromRegister<U>(Gpr(ctx, reg));
  } else if constexpr (kind == Kind::kFpr) {
    return static_cast<U>(ctx.fpr(reg).f64);
  } else if constexpr (kind == Kind::kSmallValue) {
    return UnpackSmall<U>(Gpr(ctx, reg));
  } else {
    return ReadValue<U>(base, static_cast<uint32_t>(Gpr(ctx, reg)));
  }
}

// Every parameter of a typed function R(A...), read from the context by its register plan.
template <typename R, typename... A, size_t... I>
[[gnu::always_inline]] inline std::tuple<std::remove_cvref_t<A>...> ReadArgumentsOf(
    PPCContext& ctx, uint8_t* base, std::index_sequence<I...>) {
  constexpr auto plan = RegisterPlan<ReturnsInBuffer<R>(), A...>();
  return {ReadArgument<A>(ctx, base, plan[I])...};
}
template <typename R, typename... A>
[[gnu::always_inline]] inline std::tuple<std::remove_cvref_t<A>...> ReadArguments(PPCContext& ctx,
                                                                                  uint8_t* base) {
  if constexpr (sizeof...(A) == 0) {
    return {};
  } else {
    return ReadArgumentsOf<R, A...>(ctx, base, std::index_sequence_for<A...>{});
  }
}

// A typed function's result, where the caller finds it: a value type in the buffer the caller
// passed in r3 (whose address comes back in r3), a float in f1 (a single-precision result is
// rounded to single precision before it is widened), anything else in r3.
template <typename R>
[[gnu::always_inline]] inline void WriteResult(PPCContext& ctx, uint8_t* base, uint32_t buffer,
                                   const R& result) {
  if constexpr (ReturnsInBuffer<R>()) {
    WriteValue(base, buffer, result);
    ctx.r3.u64 = buffer;
  } else if constexpr (KindOf<R>() == Kind::kFpr) {
    ctx.f1.f64 = static_cast<double>(result);
  } else {
    ctx.r3.u64 = ToRegister(result);
  }
}

// Runs a typed function R(A...) on a context and the guest memory of the call: its arguments from
// the registers, its result back. `call` receives the arguments.
template <typename R, typename... A, typename F>
[[gnu::always_inline]] inline void RunTyped(PPCContext& ctx, uint8_t* base, F&& call) {
  const uint32_t buffer = static_cast<uint32_t>(ctx.r3.u64);
  auto args = ReadArguments<R, A...>(ctx, base);
  if constexpr (std::is_void_v<R>) {
    std::apply(call, args);
  } else {
    R result = std::apply(call, args);
    WriteResult<R>(ctx, base, buffer, result);
  }
}

}  // namespace script::abi
