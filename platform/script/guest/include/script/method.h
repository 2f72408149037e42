// The generic adapter that exposes a typed script method at its guest address. A method is
// written once as
//     R Name(script::Frame& f, A1 a1, A2 a2, ...)
// and listed in its module's function list; the adapter reads the arguments from the registers by
// the calling convention (script/abi.h), runs the method in a Frame and writes the result back.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "script/frame.h"

namespace script {

template <uint32_t CodeBase, uint32_t Address, auto Fn>
struct Method;

template <uint32_t CodeBase, uint32_t Address, typename R, typename... A, R (*Fn)(Frame&, A...)>
struct Method<CodeBase, Address, Fn> {
  static_assert(abi::FitsInRegisters<abi::kReturnsInBuffer<R>, A...>(),
                "too many arguments for registers");

  static void Entry(PPCContext& ctx, uint8_t* base) {
    // abi::RunTyped's steps, with the result written from the frame's own fields, so that the
    // frame is all the entry keeps across the method's call. The arguments are read before the
    // frame lowers r1; the frame ends when the method returns or an exception leaves it.
    const uint32_t buffer = static_cast<uint32_t>(ctx.r3.u64);
    auto args = abi::ReadArguments<R, A...>(ctx, base);
    Frame frame(ctx, base, Address, CodeBase);
    auto call = [&](auto&&... a) __attribute__((always_inline)) -> R {
      return Fn(frame, std::forward<decltype(a)>(a)...);
    };
    if constexpr (std::is_void_v<R>) {
      std::apply(call, args);
    } else {
      const R result = std::apply(call, args);
      abi::WriteResult<R>(frame.ctx(), frame.base(), buffer, result);
    }
  }
};

}  // namespace script
