// The generic adapter that exposes a typed script method at its guest address. A method is
// written once as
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
  static_assert(abi::FitsInRegisters<abi::kReturnsInBuffer<R>, A...>(),
                "too many arguments for registers");

  static void Entry(PPCContext& ctx, uint8_t* base) {
    abi::RunTyped<R, A...>(ctx, base, [&](auto&&... a) __attribute__((always_inline)) -> R {
      // The arguments are read before the frame lowers r1; the frame ends when the method
      // returns or an exception leaves it, and the result is written after it.
      Frame frame(ctx, base, Address, CodeBase);
      return Fn(frame, std::forward<decltype(a)>(a)...);
    });
  }
};

}  // namespace script
