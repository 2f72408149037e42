// Delegates.
#include "mscorlib.h"
#include "rex/runtime/function_dispatcher.h"

namespace m = managed;

void Delegate_Ctor(Frame&, DelegateRef self, ObjectRef target, uint32_t method) {
  m::DelegateConstruct(self, target.address, method);
}

DelegateRef Delegate_Combine(Frame&, DelegateRef a, DelegateRef b) { return m::Combine(a, b); }

DelegateRef Delegate_Remove(Frame&, DelegateRef source, DelegateRef value) {
  return m::Remove(source, value);
}

// Invoke of every delegate class: the delegate in r3, its arguments after it. Each entry is
// called with the caller's argument registers as they came in (r4 to r10, f1 to f13): an
// instance method gets its target in r3, a static method (null target) gets the arguments moved
// down by one integer register. r1 is the caller's for every entry; the result of the last entry
// stays in r3 / f1.
void MulticastDelegate_Invoke(PPCContext& ctx, uint8_t* base) {
  constexpr uint32_t kReturnAddress = 0x882D8034;  // the call site inside this function
  const uint32_t self = static_cast<uint32_t>(ctx.r3.u64);
  if (!self) m::ThrowNullReference();
  const auto entries = m::DelegateEntries(DelegateRef(self));
  uint64_t gpr[7];
  double fpr[13];
  for (int i = 0; i < 7; ++i) gpr[i] = ctx.gpr(4 + i).u64;
  for (int i = 0; i < 13; ++i) fpr[i] = ctx.fpr(1 + i).f64;
  const uint64_t r1 = ctx.r1.u64;
  const uint64_t lr = ctx.lr;
  for (const auto& [target, method] : entries) {
    ctx.r1.u64 = r1;
    for (int i = 0; i < 13; ++i) ctx.fpr(1 + i).f64 = fpr[i];
    if (target) {
      ctx.r3.u64 = target;
      for (int i = 0; i < 7; ++i) ctx.gpr(4 + i).u64 = gpr[i];
    } else {
      for (int i = 0; i < 7; ++i) ctx.gpr(3 + i).u64 = gpr[i];
      ctx.r10.u64 = 0;
    }
    ctx.lr = kReturnAddress;
    ctx.ctr = method;
    PPCFunc* fn = rex::runtime::ResolveIndirectFunction(method);
    if (!fn) script::UnresolvedTarget(method, kReturnAddress);
    fn(ctx, base);
  }
  ctx.r1.u64 = r1;
  ctx.lr = lr;
}

bool Delegate_Equals(Frame&, DelegateRef self, ObjectRef other) {
  if (!self) m::ThrowNullReference();
  if (!m::IsInstanceOf(other.address, m::builtins().delegate)) return false;
  return m::DelegateEquals(self, DelegateRef(other.address));
}

int32_t Delegate_GetHashCode(Frame&, DelegateRef self) {
  if (!self) m::ThrowNullReference();
  uint32_t h = m::ClassOf(self);
  for (const auto& [target, method] : m::DelegateEntries(self)) h = h * 31 + target * 7 + method;
  return static_cast<int32_t>(h);
}

bool Delegate_OpEquality(Frame&, DelegateRef a, DelegateRef b) { return m::DelegateEquals(a, b); }
bool Delegate_OpInequality(Frame&, DelegateRef a, DelegateRef b) {
  return !m::DelegateEquals(a, b);
}
