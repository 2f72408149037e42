// A host function's call into further guest code on a copy of its caller's context (the nested
// guest call of patches and harness code). Every call starts from a fresh copy of the caller's
// whole context with r1 lowered by the given amount, writes the arguments over the copy's
// registers by the calling convention (script/abi.h), and calls the target; results are read
// from the copy. The caller's own context is never changed.
//
//   script::NestedCall call(ctx, base, 0x3000);
//   if (call.Run(0x880A1C60)) {                          // through the runtime's resolution
//     uint32_t manager = call.Result<uint32_t>();
//     call.Run(0x880A8F00, manager, 1u);
//   }
//   call.RunDirect(&__imp__sub_8807C790, swapper, 0.5f);  // a translation of the same library
//
// A method that returns a three-float vector gets the address of a buffer as its first argument;
// ResultBuffer() is the caller's r1 minus 0x1000, inside the space between the two stack pointers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rex/ppc.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/abi.h"

namespace script {

class NestedCall {
 public:
  static constexpr uint32_t kResultBufferDrop = 0x1000;

  NestedCall(const PPCContext& caller, uint8_t* base, uint32_t stack_drop)
      : caller_(caller), base_(base), stack_drop_(stack_drop) {}
  NestedCall(const NestedCall&) = delete;
  NestedCall& operator=(const NestedCall&) = delete;

  // Calls a guest address through the runtime's indirect-function resolution. False (and nothing
  // called) when no loaded image registers the address.
  template <typename... A>
  bool Run(uint32_t target, A... args) {
    PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
    if (!fn) return false;
    Prepare(args...);
    copy_.ctr = target;
    fn(copy_, base_);
    return true;
  }
  // Calls a host function (a translation of the same library) directly.
  template <typename... A>
  void RunDirect(PPCFunc* fn, A... args) {
    Prepare(args...);
    fn(copy_, base_);
  }

  // The result of the last call, from the copy's r3 (integers, bools, references) or f1 (floats).
  template <typename R>
  R Result() const {
    if constexpr (abi::KindOf<R>() == abi::Kind::kFpr) {
      return static_cast<R>(copy_.f1.f64);
    } else {
      static_assert(abi::KindOf<R>() == abi::Kind::kGpr, "value results come through a buffer");
      return abi::FromRegister<R>(copy_.r3.u64);
    }
  }
  // Where a vector-returning method is told to write its result.
  uint32_t ResultBuffer() const {
    return static_cast<uint32_t>(caller_.r1.u64) - kResultBufferDrop;
  }
  // The copy as the last call left it.
  const PPCContext& context() const { return copy_; }

 private:
  template <typename... A>
  void Prepare(A... args) {
    copy_ = caller_;
    // The low word of r1 is lowered; the high half stays as the caller had it.
    copy_.r1.u64 = (caller_.r1.u64 & 0xFFFFFFFF00000000ull) |
                   static_cast<uint32_t>(static_cast<uint32_t>(caller_.r1.u64) - stack_drop_);
    if constexpr (sizeof...(A) > 0) {
      static_assert(abi::FitsInRegisters<false, A...>(), "too many arguments for registers");
      constexpr auto plan = abi::RegisterPlan<false, A...>();
      size_t i = 0;
      (SetArgument(plan[i++], args), ...);
    }
  }
  template <typename T>
  void SetArgument(int reg, const T& value) {
    constexpr abi::Kind kind = abi::KindOf<T>();
    static_assert(kind == abi::Kind::kGpr || kind == abi::Kind::kFpr,
                  "nested calls pass integers, references and floats");
    if constexpr (kind == abi::Kind::kGpr) {
      // Integers and addresses are written to the low word of the slot.
      uint64_t& slot = abi::Gpr(copy_, reg);
      slot = (slot & 0xFFFFFFFF00000000ull) | static_cast<uint32_t>(abi::ToRegister(value));
    } else {
      copy_.fpr(reg).f64 = static_cast<double>(value);
    }
  }

  const PPCContext& caller_;
  uint8_t* base_;
  uint32_t stack_drop_;
  PPCContext copy_{};
};

}  // namespace script
