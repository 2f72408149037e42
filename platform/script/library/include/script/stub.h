// The body of a module call stub.
#pragma once

#include <cstdint>

#include "script/frame.h"

namespace script {

// Body of a module call stub: loads the target from slot `Slot` of the module's global offset
// table (r30) and calls it with the caller's context.
template <uint32_t Slot>
void CallStub(PPCContext& ctx, uint8_t* base) {
  uint32_t got = static_cast<uint32_t>(ctx.r30.u64);
  uint32_t target = Load<uint32_t>(got + 4 * Slot);
  ctx.ctr = target;
  PPCFunc* fn = rex::runtime::ResolveIndirectFunction(target);
  if (!fn) UnresolvedTarget(target, static_cast<uint32_t>(ctx.lr));
  fn(ctx, base);
}

}  // namespace script
