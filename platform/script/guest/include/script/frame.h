// A script method's view of its call: the guest context, the guest memory base, its own guest
// address, a guest-stack allocator, and typed calls to other guest functions.
#pragma once

#include <cstdint>
#include <source_location>

#include "rex/ppc.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/abi.h"

namespace script {

// Logs a critical line for an unresolvable call target, flushes the log and ends the process.
[[noreturn]] void UnresolvedTarget(uint32_t target, uint32_t caller);

// A call target with the call site it is called from (the site decides the return address).
struct Target {
  uint32_t address;
  uint32_t line;
  Target(uint32_t a, std::source_location site = std::source_location::current())  // NOLINT
      : address(a), line(site.line()) {}
};

class Frame {
 public:
  // Size of the frame every method takes on the guest stack (its save area). The frames keep no
  // back chain: nothing in the port walks the guest stack, and a frame gives r1 back from the
  // value it saved.
  static constexpr uint32_t kFrameSize = 0x80;

  // Lowers r1 by the method's frame and points r30 at the module's
  // global offset table, whose address is the first word of the module's code range. Both come
  // back when the frame ends, also when an exception leaves the method.
  Frame(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t module_code_base)
      : ctx_(ctx), base_(base), address_(address), saved_r1_(ctx.r1.u64), saved_r30_(ctx.r30.u64) {
    ctx_.r1.u64 = static_cast<uint32_t>(saved_r1_) - kFrameSize;
    ctx_.r30.u64 = Load<uint32_t>(base_, module_code_base);
  }
  ~Frame() {
    ctx_.r1.u64 = saved_r1_;
    ctx_.r30.u64 = saved_r30_;
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  PPCContext& ctx() const { return ctx_; }
  uint8_t* base() const { return base_; }
  uint32_t address() const { return address_; }
  // Guest address of the module's global offset table (r30).
  uint32_t got() const { return static_cast<uint32_t>(ctx_.r30.u64); }
  // The return address of the calls made from one source line of this method: a fixed word
  // inside the method, the same for every call from that line.
  uint32_t SiteReturnAddress(uint32_t line) const { return address_ + 4 + 4 * (line % 64); }

  // Guest stack space that lives until the frame ends.
  uint32_t Alloc(uint32_t size, uint32_t align = 8) {
    uint32_t sp = static_cast<uint32_t>(ctx_.r1.u64);
    uint32_t block = (sp - size) & ~(align - 1);
    uint32_t new_sp = (block - 0x10) & ~0xFu;  // keep the callee's save words clear of the block
    ctx_.r1.u64 = new_sp;
    return block;
  }
  template <typename T>
  uint32_t AllocValue(const T& value) {
    uint32_t a = Alloc(sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
    abi::WriteValue(base_, a, value);
    return a;
  }

  // Calls a guest function (a method entry, a call stub, an engine function) by its guest address
  // through the runtime's indirect-function resolution, with LR set to a fixed return address
  // inside this method for the call site.
  template <typename R = void, typename... A>
  R Call(Target target, A... args) {
    return Invoke<R>(SiteReturnAddress(target.line), target.address, args...);
  }
  // The same with a given return address (call sites whose return address is known).
  template <typename R = void, typename... A>
  R CallAt(uint32_t return_address, uint32_t target, A... args) {
    return Invoke<R>(return_address, target, args...);
  }

  // The call itself, for helpers that pick the target and the return address (virtual and
  // interface calls, delegate invocation; see script/calls.h).
  template <typename R, typename... A>
  R Invoke(uint32_t return_address, uint32_t target, A... args) {
    constexpr bool kBuffer = abi::kReturnsInBuffer<R>;
    static_assert(abi::FitsInRegisters<kBuffer, A...>(), "too many arguments for registers");
    uint32_t buffer = 0;
    if constexpr (kBuffer) buffer = Alloc(sizeof(R));
    if constexpr (sizeof...(A) > 0) {
      constexpr auto plan = abi::RegisterPlan<kBuffer, A...>();
      size_t i = 0;
      (SetArgument(plan[i++], args), ...);
    }
    if constexpr (kBuffer) ctx_.r3.u64 = buffer;
    ctx_.lr = return_address;
    ctx_.ctr = target;
    PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
    if (!fn) UnresolvedTarget(target, address_);
    fn(ctx_, base_);
    if constexpr (std::is_void_v<R>) {
      return;
    } else if constexpr (kBuffer) {
      return abi::ReadValue<R>(base_, buffer);
    } else if constexpr (abi::KindOf<R>() == abi::Kind::kFpr) {
      return static_cast<R>(ctx_.f1.f64);
    } else {
      return abi::FromRegister<R>(ctx_.r3.u64);
    }
  }

 private:
  template <typename T>
  void SetArgument(int reg, const T& value) {
    using U = std::remove_cvref_t<T>;
    constexpr abi::Kind kind = abi::KindOf<U>();
    if constexpr (kind == abi::Kind::kGpr) {
      abi::Gpr(ctx_, reg) = abi::ToRegister(value);
    } else if constexpr (kind == abi::Kind::kFpr) {
      ctx_.fpr(reg).f64 = static_cast<double>(value);
    } else if constexpr (kind == abi::Kind::kSmallValue) {
      abi::Gpr(ctx_, reg) = abi::PackSmall(value);
    } else {
      abi::Gpr(ctx_, reg) = AllocValue(value);
    }
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t address_;
  uint64_t saved_r1_;
  uint64_t saved_r30_;
};

}  // namespace script
