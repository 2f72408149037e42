// The generic adapter that exposes a typed script method at its guest address. A method is written once as
//     R Name(script::Frame& f, A1 a1, A2 a2, ...)
// and listed in its module's function list; the adapter reads the arguments from the registers by
// the calling convention (script/abi.h), runs the method in a Frame and writes the result back.
#pragma once

#include <tuple>

#include "script/frame.h"

namespace script {

template <uint32_t CodeBase, uint32_t Address, auto Fn>
struct Method;

template <uint32_t CodeBase, uint32_t Address, typename R, typename... A, R (*Fn)(Frame&, A...)>
struct Method<CodeBase, Address, Fn> {
  static constexpr bool kBuffer = abi::kReturnsInBuffer<R>;
  static_assert(abi::FitsInRegisters<kBuffer, A...>(), "too many arguments for registers");

  template <typename T>
  static T Argument(PPCContext& ctx, int reg) {
    using U = std::remove_cvref_t<T>;
    constexpr abi::Kind kind = abi::KindOf<U>();
    if constexpr (kind == abi::Kind::kGpr) {
      return abi::FromRegister<U>(abi::Gpr(ctx, reg));
    } else if constexpr (kind == abi::Kind::kFpr) {
      return static_cast<U>(ctx.fpr(reg).f64);
    } else if constexpr (kind == abi::Kind::kSmallValue) {
      return abi::UnpackSmall<U>(abi::Gpr(ctx, reg));
    } else {
      return abi::ReadValue<U>(static_cast<uint32_t>(abi::Gpr(ctx, reg)));
    }
  }

  template <size_t... I>
  static std::tuple<std::remove_cvref_t<A>...> Arguments(PPCContext& ctx, std::index_sequence<I...>) {
    if constexpr (sizeof...(A) == 0) {
      return {};
    } else {
      constexpr auto plan = abi::RegisterPlan<kBuffer, A...>();
      return {Argument<A>(ctx, plan[I])...};
    }
  }

  static void Entry(PPCContext& ctx, uint8_t* base) {
    const uint32_t buffer = static_cast<uint32_t>(ctx.r3.u64);
    auto args = Arguments(ctx, std::index_sequence_for<A...>{});
    Frame frame(ctx, base, Address, CodeBase);
    auto run = [&](auto&&... a) -> R { return Fn(frame, std::forward<decltype(a)>(a)...); };
    if constexpr (std::is_void_v<R>) {
      std::apply(run, args);
    } else {
      R result = std::apply(run, args);
      if constexpr (kBuffer) {
        abi::WriteValue(buffer, result);
        ctx.r3.u64 = buffer;
      } else if constexpr (abi::KindOf<R>() == abi::Kind::kFpr) {
        // A single-precision result is rounded to single precision before it is widened.
        ctx.f1.f64 = static_cast<double>(result);
      } else {
        ctx.r3.u64 = abi::ToRegister(result);
      }
    }
  }
};

}  // namespace script
