// Calls from the console player into console functions by guest address. They go through the
// function tables, so that a host hook bound at an address runs in place of the function there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "rex/ppc.h"

namespace player {

// Calls the console function at `target` on `ctx` itself: arguments and results are its
// registers. Nothing registered at the target is fatal, reported as a call from `caller`.
void CallConsoleFunction(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t caller);

// A call on a copy of the calling guest thread's context. LR is the call site's return address;
// texts and words the callee reads are placed on the guest stack below the caller's r1, and the
// callee's r1 lies below them. The caller's context is never changed.
//
//   player::ConsoleCall call(ctx, base, kReturnAddress);
//   call.Run(kScriptingLogCall, {level, mask, call.Text("format"), call.Text(argument)});
class ConsoleCall {
 public:
  // The longest text placed on the stack; a longer one is cut.
  static constexpr uint32_t kMaxText = 1023;

  ConsoleCall(const PPCContext& caller, uint8_t* base, uint32_t return_address);
  ConsoleCall(const ConsoleCall&) = delete;
  ConsoleCall& operator=(const ConsoleCall&) = delete;

  // A zero-terminated copy of the text on the guest stack; returns its guest address.
  uint32_t Text(std::string_view text);
  // A big-endian word on the guest stack, set to `value`; returns its guest address.
  uint32_t Word(uint32_t value = 0);
  uint32_t ReadWord(uint32_t address) const;
  // Sets the low 32 bits of a further register for this and every later call.
  void Set(int gpr, uint32_t value);

  // Calls `target` with the arguments in the low 32 bits of r3, r4, ... False, and nothing
  // called, when no loaded image registers the target.
  bool Run(uint32_t target, std::initializer_list<uint32_t> args = {});
  // The low 32 bits of r3 after the last call.
  uint32_t Result() const { return static_cast<uint32_t>(copy_.r3.u64); }

 private:
  PPCContext frame_;   // the caller's context with LR and the further registers set
  PPCContext copy_{};  // the last call's context
  uint8_t* base_;
  uint32_t cursor_;  // the lowest guest stack address the call's texts and words use
};

}  // namespace player
