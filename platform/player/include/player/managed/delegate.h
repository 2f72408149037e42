// Delegates: a target object and a method's guest address; multicast delegates keep the
// invocation list of their single delegates and run them in order.
//
// Layout (System.Delegate and every delegate class; a delegate class derives from
// System.MulticastDelegate and adds nothing): +8 target (null for a static method), +12 method
// guest address, +16 invocation list (null for a single delegate; an array of single delegates
// otherwise, the delegate's own target and method being those of the last entry).
//
// Invocation: an instance method gets the target in r3 and the arguments after it; a static
// method (null target) gets the arguments from r3.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "script/frame.h"

namespace managed {

struct Delegate {
  Object header;
  bref<Object> target;                          // +0x08
  be<uint32_t> method;                          // +0x0C
  bref<ArrayOf<gref<Delegate>>> invocationList;  // +0x10
};
static_assert(offsetof(Delegate, target) == 0x08);
static_assert(offsetof(Delegate, method) == 0x0C);
static_assert(offsetof(Delegate, invocationList) == 0x10);
static_assert(sizeof(Delegate) == 0x14);

using DelegateRef = gref<Delegate>;

// A new delegate of a delegate class bound to a target and a method.
MANAGED_API DelegateRef NewDelegate(ClassHandle delegate_class, uint32_t target, uint32_t method);
// The delegate constructor on an allocated delegate object.
MANAGED_API void DelegateConstruct(DelegateRef self, uint32_t target, uint32_t method);

// Delegate.Combine: null and a delegate give the delegate; two delegates a new multicast delegate
// of the first one's class whose list is the first's entries followed by the second's. Delegates
// of different classes cannot be combined: the invalid-cast exception.
MANAGED_API DelegateRef Combine(DelegateRef a, DelegateRef b);
// Delegate.Remove: removes the last occurrence of value's invocation list (as a contiguous run)
// from source's; the result is null when nothing is left, the one remaining single delegate when
// one is left, source itself when value does not occur (or is null).
MANAGED_API DelegateRef Remove(DelegateRef source, DelegateRef value);
// Equal delegates: same class and the same invocation entries (target and method) in order.
MANAGED_API bool DelegateEquals(DelegateRef a, DelegateRef b);
// The invocation entries (target, method) in call order; a null delegate has none.
MANAGED_API std::vector<std::pair<uint32_t, uint32_t>> DelegateEntries(DelegateRef d);

// The event accessors' rule: the combined (or removed) delegate must be null or of the event's
// delegate class, else the invalid-cast exception; the caller stores the result only when this
// returns.
MANAGED_API DelegateRef CombineChecked(DelegateRef current, DelegateRef handler,
                                       ClassHandle event_class);
MANAGED_API DelegateRef RemoveChecked(DelegateRef current, DelegateRef handler,
                                      ClassHandle event_class);

// Invokes every entry in order with the arguments; returns the last entry's result. A null
// delegate raises the null-reference exception. An exception of an entry ends the invocation.
template <typename R = void, typename... A>
R InvokeDelegate(script::Frame& f, DelegateRef d, A... args) {
  if (!d) ThrowNullReference();
  const uint32_t return_address = f.address() + 4;
  auto entries = DelegateEntries(d);
  if constexpr (std::is_void_v<R>) {
    for (const auto& [target, method] : entries) {
      if (target) {
        f.Invoke<void>(return_address, method, ObjectRef(target), args...);
      } else {
        f.Invoke<void>(return_address, method, args...);
      }
    }
  } else {
    R result{};
    for (const auto& [target, method] : entries) {
      if (target) {
        result = f.Invoke<R>(return_address, method, ObjectRef(target), args...);
      } else {
        result = f.Invoke<R>(return_address, method, args...);
      }
    }
    return result;
  }
}

}  // namespace managed
