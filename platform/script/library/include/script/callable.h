// Typed calls through guest addresses: the callables the function list makes.
//
//   fn::MeshSwapper_MeshSwapReset(f, self);           // a method of the library, by its address
//   stub::Object_op_Implicit(f, object);              // a call stub of the library
//   stub::Renderer_set_enabled.At(f, 0x8807C868, renderer, false);  // with a given return address
//
// Each carries the target's signature R(A...): the call converts the arguments to the parameter
// types and sets them by the calling convention (script/abi.h), LR to the return address of the
// call site (Frame::SiteReturnAddress) or the given one, and gives the result as R. A float
// never goes into an integer parameter, an integer parameter takes no float, and a reference
// parameter takes any typed reference or a 32-bit address.
#pragma once

#include <cstdint>
#include <source_location>
#include <type_traits>

#include "rex/be.h"
#include "script/frame.h"
#include "script/guest.h"

namespace script {

// The frame a call is made from, with the source line of the call.
struct CallSite {
  Frame& frame;
  uint32_t line;
  CallSite(Frame& f, std::source_location site = std::source_location::current())  // NOLINT
      : frame(f), line(site.line()) {}
  uint32_t return_address() const { return frame.SiteReturnAddress(line); }
};

namespace detail {

template <typename T>
struct Unwrapped {
  using type = T;
};
template <typename T>
struct Unwrapped<rex::be<T>> {
  using type = T;
};
template <typename T>
using UnwrappedT = typename Unwrapped<std::remove_cvref_t<T>>::type;

template <typename T>
inline constexpr bool kIntegerLike = std::is_integral_v<T> || std::is_enum_v<T>;

template <typename T>
struct IsRefLike : std::false_type {};
template <typename T>
struct IsRefLike<gref<T>> : std::true_type {};
template <typename T>
struct IsRefLike<bref<T>> : std::true_type {};

// An integer argument as the parameter type T; a reference as its address.
template <typename T, typename U>
constexpr T IntegerOf(gref<U> r) {
  return static_cast<T>(r.address);
}
template <typename T, typename U>
constexpr T IntegerOf(const bref<U>& r) {
  return static_cast<T>(r.get().address);
}
template <typename T, typename U>
constexpr T IntegerOf(const U& v) {
  return static_cast<T>(static_cast<UnwrappedT<U>>(v));
}

}  // namespace detail

// A parameter of a typed call: what the argument may be, converted to the parameter's type.
template <typename T>
struct Param {  // a value type: exactly that type
  T value;
  Param(const T& v) : value(v) {}  // NOLINT
  T get() const { return value; }
};

template <typename T>
  requires detail::kIntegerLike<T>
struct Param<T> {  // an integer, bool or enum: any integer, bool or enum; a 32-bit word also
                   // takes a reference (its address)
  T value;
  template <typename U>
    requires(detail::kIntegerLike<detail::UnwrappedT<U>> ||
             (std::is_same_v<T, uint32_t> && detail::IsRefLike<std::remove_cvref_t<U>>::value))
  constexpr Param(const U& v)  // NOLINT
      : value(detail::IntegerOf<T>(v)) {}
  T get() const { return value; }
};

template <typename T>
  requires std::is_floating_point_v<T>
struct Param<T> {  // a float: any number
  T value;
  template <typename U>
    requires std::is_arithmetic_v<detail::UnwrappedT<U>>
  constexpr Param(const U& v)  // NOLINT
      : value(static_cast<T>(static_cast<detail::UnwrappedT<U>>(v))) {}
  T get() const { return value; }
};

template <typename T>
struct Param<gref<T>> {  // a reference: any typed reference, a 32-bit address, or null
  uint32_t address;
  template <typename U>
  constexpr Param(gref<U> r) : address(r.address) {}  // NOLINT
  template <typename U>
  constexpr Param(const bref<U>& r) : address(r.get().address) {}  // NOLINT
  constexpr Param(uint32_t a) : address(a) {}  // NOLINT
  constexpr Param(std::nullptr_t) : address(0) {}  // NOLINT
  gref<T> get() const { return gref<T>(address); }
};

template <typename Signature>
struct Fn;

// A function at a guest address with its signature: a method of a script library, called by its
// address (the entry, so that a patch bound there sees the call).
template <typename R, typename... A>
struct Fn<R(A...)> {
  using Signature = R(A...);
  uint32_t address;

  constexpr operator uint32_t() const { return address; }  // NOLINT: an address where one is asked

  R operator()(CallSite site, Param<A>... args) const {
    return site.frame.template Invoke<R>(site.return_address(), address, args.get()...);
  }
  // The same with a given return address (call sites whose return address is known).
  R At(Frame& f, uint32_t return_address, Param<A>... args) const {
    return f.template Invoke<R>(return_address, address, args.get()...);
  }
};

// The signature of a typed method R(Frame&, A...) as its callers see it: R(A...).
template <typename Method>
struct SignatureOfMethod;
template <typename R, typename... A>
struct SignatureOfMethod<R(Frame&, A...)> {
  using type = R(A...);
};
template <typename Method>
using SignatureOf = typename SignatureOfMethod<Method>::type;

// The type of the typed method of a signature: R(A...) -> R(Frame&, A...). A function list line
// declares its method with it.
template <typename Signature>
struct MethodOfSignature;
template <typename R, typename... A>
struct MethodOfSignature<R(A...)> {
  using type = R(Frame&, A...);
};
template <typename Signature>
using MethodType = typename MethodOfSignature<Signature>::type;

// The callable of a listed method.
template <typename Method>
using FnOf = Fn<SignatureOf<Method>>;

// The callable of a replaced method whose line gives its signature, else its bare address.
template <typename... Signature>
struct FnOrAddressOf;
template <>
struct FnOrAddressOf<void> {
  using type = uint32_t;
};
template <typename Signature>
struct FnOrAddressOf<void, Signature> {
  using type = Fn<Signature>;
};
template <typename... Signature>
using FnOrAddress = typename FnOrAddressOf<Signature...>::type;

}  // namespace script
