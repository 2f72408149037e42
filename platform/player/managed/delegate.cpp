// Delegates: combination, removal, equality.
#include "player/managed/delegate.h"

#include <stdexcept>

#include "internal.h"
#include "player/managed/object.h"
#include "player/managed/runtime.h"

namespace managed {

namespace {

// The single delegates of a delegate, in call order.
std::vector<DelegateRef> Singles(DelegateRef d) {
  std::vector<DelegateRef> out;
  if (!d) return out;
  // A delegate without an invocation list is a single one and stands for itself; one with a list
  // is represented by the entries in it.
  auto list = d->invocationList.get();
  if (!list) {
    out.push_back(d);
    return out;
  }
  uint32_t n = list->length();
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) out.push_back(list->at(i));
  return out;
}

bool SameEntry(DelegateRef a, DelegateRef b) {
  return ClassOf(a) == ClassOf(b) && a->target.get() == b->target.get() &&
         a->method.get() == b->method.get();
}

// A delegate of a class from a list of single delegates (null when empty, the single one when
// there is one).
DelegateRef FromSingles(ClassHandle cls, const std::vector<DelegateRef>& singles) {
  if (singles.empty()) return DelegateRef();
  // A lone entry is handed back as the same object, unwrapped, so taking B out of [A, B] yields
  // the original A.
  if (singles.size() == 1) return singles[0];
  DelegateRef d(NewObject(cls));
  auto list = Array<DelegateRef>(NewArray(ClassOf(singles[0]), static_cast<int32_t>(singles.size())));
  for (size_t i = 0; i < singles.size(); ++i) list->set(static_cast<uint32_t>(i), singles[i]);
  // The combined delegate shows the target and method of its last entry, the one called last.
  d->target = singles.back()->target.get();
  d->method = singles.back()->method.get();
  d->invocationList = list;
  return d;
}

}  // namespace

DelegateRef NewDelegate(ClassHandle delegate_class, uint32_t target, uint32_t method) {
  DelegateRef d(NewObject(delegate_class));
  DelegateConstruct(d, target, method);
  return d;
}

void DelegateConstruct(DelegateRef self, uint32_t target, uint32_t method) {
  if (!self) ThrowNullReference();
  self->target = ObjectRef(target);
  self->method = method;
  // The empty list reference is what makes Singles treat the object as a single delegate.
  self->invocationList = Array<DelegateRef>();
}

// Neither operand is changed: the entries of a, then those of b, go into a new delegate, so [A, B]
// with [C] gives [A, B, C]. A null operand returns the other one before the classes are compared.
DelegateRef Combine(DelegateRef a, DelegateRef b) {
  if (!a) return b;
  if (!b) return a;
  if (ClassOf(a) != ClassOf(b)) ThrowInvalidCast();
  std::vector<DelegateRef> singles = Singles(a);
  for (DelegateRef d : Singles(b)) singles.push_back(d);
  return FromSingles(ClassOf(a), singles);
}

// Takes out the last run of entries equal to the whole of value, so [A, B, C, A, B] less [A, B]
// leaves [A, B, C]. Without a match the source itself comes back.
DelegateRef Remove(DelegateRef source, DelegateRef value) {
  if (!source || !value) return source;
  std::vector<DelegateRef> all = Singles(source);
  std::vector<DelegateRef> part = Singles(value);
  // This must come first, because the unsigned subtraction below would wrap.
  if (part.size() > all.size()) return source;
  // Tries the latest position first: with four entries and a part of two, start takes the values
  // 2, 1 and 0.
  for (size_t start = all.size() - part.size() + 1; start-- > 0;) {
    bool match = true;
    for (size_t k = 0; k < part.size() && match; ++k) match = SameEntry(all[start + k], part[k]);
    if (!match) continue;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(start),
              all.begin() + static_cast<std::ptrdiff_t>(start + part.size()));
    return FromSingles(ClassOf(source), all);
  }
  return source;
}

// Order counts, so [A, B] and [B, A] differ.
bool DelegateEquals(DelegateRef a, DelegateRef b) {
  if (a == b) return true;
  if (!a || !b || ClassOf(a) != ClassOf(b)) return false;
  std::vector<DelegateRef> x = Singles(a);
  std::vector<DelegateRef> y = Singles(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!SameEntry(x[i], y[i])) return false;
  }
  return true;
}

std::vector<std::pair<uint32_t, uint32_t>> DelegateEntries(DelegateRef d) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (DelegateRef s : Singles(d)) out.emplace_back(s->target.get().address, s->method.get());
  return out;
}

// The cast is applied to the combined result, not to the handler alone.
DelegateRef CombineChecked(DelegateRef current, DelegateRef handler, ClassHandle event_class) {
  DelegateRef result = Combine(current, handler);
  return DelegateRef(CastClass(result.address, event_class));
}

DelegateRef RemoveChecked(DelegateRef current, DelegateRef handler, ClassHandle event_class) {
  DelegateRef result = Remove(current, handler);
  return DelegateRef(CastClass(result.address, event_class));
}

}  // namespace managed
