/*
 * Calls guest functions by address from host code. CallConsoleFunction runs the target directly on
 * the caller's registers. ConsoleCall works on a copy: Text and Word place data downwards below
 * the caller's stack, Set fills registers, and Run starts the callee beneath that data, so data
 * has to be placed before Run.
 */
#include "player/console_call.h"

#include <algorithm>
#include <cstring>

#include "rex/be.h"
#include "rex/memory.h"
#include "rex/runtime/function_dispatcher.h"
#include "script/frame.h"

namespace player {

namespace {

// Room left below the caller's r1 before the call's texts (the caller's own area below its
// stack pointer), and below the texts before the callee's r1.
constexpr uint32_t kCallerArea = 0x1000;
constexpr uint32_t kCalleeGap = 0x100;

// Replaces the low half and keeps the upper 32 bits of the 64-bit register.
void SetLow32(PPCRegister& r, uint32_t value) {
  r.u64 = (r.u64 & 0xFFFFFFFF00000000ull) | value;
}

}  // namespace

void CallConsoleFunction(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t caller) {
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) script::UnresolvedTarget(target, caller);
  ctx.ctr = target;
  ctx.pending_target = target;
  fn(ctx, base);
}

ConsoleCall::ConsoleCall(const PPCContext& caller, uint8_t* base, uint32_t return_address)
    : frame_(caller),
      base_(base),
      cursor_(static_cast<uint32_t>(caller.r1.u64) - kCallerArea) {
  frame_.lr = return_address;
}

uint32_t ConsoleCall::Text(std::string_view text) {
  const uint32_t length = static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxText));
  // Makes room for the text and its final zero, then rounds down to 4 bytes: from 0x8000, "hello"
  // takes 6 bytes to 0x7FFA, rounded to 0x7FF8.
  cursor_ = (cursor_ - (length + 1)) & ~3u;
  uint8_t* host = rex::memory::TranslateVirtual(base_, cursor_);
  std::memcpy(host, text.data(), length);
  host[length] = 0;
  return cursor_;
}

uint32_t ConsoleCall::Word(uint32_t value) {
  cursor_ = (cursor_ - 4) & ~3u;
  rex::store_be<uint32_t>(rex::memory::TranslateVirtual(base_, cursor_), value);
  return cursor_;
}

uint32_t ConsoleCall::ReadWord(uint32_t address) const {
  return rex::load_be<uint32_t>(rex::memory::TranslateVirtual(base_, address));
}

void ConsoleCall::Set(int gpr, uint32_t value) { SetLow32(frame_.gpr(gpr), value); }

bool ConsoleCall::Run(uint32_t target, std::initializer_list<uint32_t> args) {
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) return false;
  // Each run starts from a fresh copy, so registers changed by one callee do not reach the next
  // call.
  copy_ = frame_;
  SetLow32(copy_.r1, (cursor_ - kCalleeGap) & ~0xFu);
  // Arguments go into r3 and upwards, as the PowerPC calling convention has it, and replace values
  // that Set put there.
  int reg = 3;
  for (uint32_t value : args) SetLow32(copy_.gpr(reg++), value);
  copy_.ctr = target;
  copy_.pending_target = target;
  fn(copy_, base_);
  return true;
}

}  // namespace player
