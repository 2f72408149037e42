// Module call stubs: a stub line of the function list (script/function_list.h) makes the stub
// object stub::Name, a callable with the target's signature (script/callable.h), and the stub's
// body, which loads the target from the stub's slot of the module's global offset table (r30)
// and calls it through the runtime's indirect-function resolution with the caller's context.
// While the call record is on (player/scripting/stub_calls.h) the body writes the call down.
#pragma once

#include <cstdint>
#include <type_traits>

#include "player/scripting/stub_calls.h"
#include "script/abi.h"
#include "script/callable.h"
#include "script/frame.h"
#include "script/library.h"

namespace script {

template <typename Signature>
struct Stub : Fn<Signature> {
  uint32_t slot;
  const char* symbol;
  const Library* library;
};

namespace detail {

template <typename T>
scripting::StubValue RegisterValue(PPCContext& ctx, int reg) {
  scripting::StubValue v;
  if constexpr (abi::KindOf<T>() == abi::Kind::kFpr) {
    v.is_float = true;
    v.number = ctx.fpr(reg).f64;
  } else {
    v.bits = ctx.gpr(reg).u64;
  }
  return v;
}

// Writes a call through the stub of a slot down (its arguments by the signature R(A...); none
// for a stub whose signature is not known, void), makes it and writes down its result.
template <typename Signature>
struct RecordedCall {
  [[gnu::noinline, gnu::cold]] static void Run(uint32_t slot, PPCFunc* fn, PPCContext& ctx,
                                               uint8_t* base) {
    const size_t call =
        scripting::RecordStubCallStart(static_cast<uint32_t>(ctx.r30.u64), slot,
                                       static_cast<uint32_t>(ctx.lr), nullptr, 0);
    fn(ctx, base);
    scripting::RecordStubCallReturn(call, nullptr);
  }
};

template <typename R, typename... A>
struct RecordedCall<R(A...)> {
  [[gnu::noinline, gnu::cold]] static void Run(uint32_t slot, PPCFunc* fn, PPCContext& ctx,
                                               uint8_t* base) {
    constexpr bool kBuffer = abi::kReturnsInBuffer<R>;
    scripting::StubValue args[sizeof...(A) + 1];
    if constexpr (sizeof...(A) > 0) {
      constexpr auto plan = abi::RegisterPlan<kBuffer, A...>();
      size_t i = 0;
      ((args[i] = RegisterValue<A>(ctx, plan[i]), ++i), ...);
    }
    const size_t call =
        scripting::RecordStubCallStart(static_cast<uint32_t>(ctx.r30.u64), slot,
                                       static_cast<uint32_t>(ctx.lr), args, sizeof...(A));
    fn(ctx, base);
    if constexpr (std::is_void_v<R>) {
      scripting::RecordStubCallReturn(call, nullptr);
    } else {
      // A value result comes back as the address of the caller's buffer (r3), a float in f1.
      using Held = std::conditional_t<kBuffer, uint32_t, R>;
      constexpr int kRegister = abi::KindOf<Held>() == abi::Kind::kFpr ? 1 : 3;
      const scripting::StubValue result = RegisterValue<Held>(ctx, kRegister);
      scripting::RecordStubCallReturn(call, &result);
    }
  }
};

// A stub's road for everything but the usual call: a target on a page that is not wholly inside
// one table, an unresolvable target (which ends the process), and a call while the record is on.
// Out of line and cold, so that the usual road keeps no registers and ends in a jump.
[[gnu::noinline, gnu::cold]] inline void StubCallOffTheUsualRoad(
    PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t slot,
    void (*recorded)(uint32_t, PPCFunc*, PPCContext&, uint8_t*)) {
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) UnresolvedTarget(target, static_cast<uint32_t>(ctx.lr));
  if (scripting::g_stub_call_record_on.load(std::memory_order_relaxed)) {
    recorded(slot, fn, ctx, base);
    return;
  }
  fn(ctx, base);
}

}  // namespace detail

// The body of the call stub of a table slot, for a target of the given signature (void: not
// known). It reads the slot, puts the target in CTR, resolves it and jumps to it; a target off
// the resolver's usual road, an unresolvable one and the record of calls take the cold road.
template <uint32_t Slot, typename Signature = void>
void StubBody(PPCContext& ctx, uint8_t* base) {
  // r30 holds the calling module's table, which lies below the high range (Library::TableFits):
  // its words are at base + address.
  const uint32_t got = static_cast<uint32_t>(ctx.r30.u64);
  const uint32_t target = rex::load_be<uint32_t>(base + static_cast<uint32_t>(got + 4 * Slot));
  ctx.ctr = target;
  PPCFunc* fn = rex::runtime::detail::LookupUsual(
      *rex::runtime::detail::g_active_directory.load(std::memory_order_acquire), target);
  if (fn && !scripting::g_stub_call_record_on.load(std::memory_order_relaxed)) [[likely]] {
    fn(ctx, base);
    return;
  }
  detail::StubCallOffTheUsualRoad(ctx, base, target, Slot, &detail::RecordedCall<Signature>::Run);
}

}  // namespace script
