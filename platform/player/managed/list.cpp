// The generic list and its enumerator.
#include "player/managed/list.h"

#include <cstring>
#include <stdexcept>

#include "internal.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"

namespace managed {

namespace {

// Implements a growable list over a guest array of 4-byte elements, which it reads and writes by
// address. The size marks the used part of the array, whose own length is the capacity, and adding
// to a full list first moves the elements to a larger array. A list must be constructed before
// use, since that gives it its array. Edits raise a version number that enumerators copy and
// compare to notice changes.
List& L(ListRef list) {
  if (!list) ThrowNullReference();
  return *list;
}

// The element class of a list object (the generic argument of its class).
const ClassInfo& ElementOf(ListRef list) {
  const ClassInfo& info = internal::Info(ClassOf(list));
  if (!info.element) throw std::invalid_argument("not a list instance: " + info.name);
  // The address arithmetic and block copies here assume a stride of 4, so other element sizes are
  // refused.
  if (info.element->inline_size() != 4) {
    throw std::invalid_argument("list operations handle 4-byte elements only: " + info.name);
  }
  return *info.element;
}

// Index 3 lies 12 bytes past the start of the data. There is no bounds check; callers make it
// first.
uint32_t ItemAddress(uint32_t items, int32_t index) {
  return items + kArrayDataOffset + 4 * static_cast<uint32_t>(index);
}

uint32_t Item(const List& l, int32_t index) {
  return script::Load<uint32_t>(ItemAddress(l.items.get().address, index));
}

void SetItem(List& l, int32_t index, uint32_t value) {
  script::Store<uint32_t>(ItemAddress(l.items.get().address, index), value);
}

// Capacity is not stored in the list but read from the length word in the array's header.
int32_t Capacity(const List& l) {
  return static_cast<int32_t>(script::Load<uint32_t>(l.items.get().address + 0x0C));
}

void Grow(ListRef list, List& l, int32_t min) {
  int32_t capacity = Capacity(l);
  if (capacity >= min) return;
  // Doubling stops above 0x3FFFFFFF because 0x40000000 * 2 no longer fits in int32_t; the maximum
  // is used instead.
  int32_t next = capacity == 0 ? 4 : (capacity > 0x3FFFFFFF ? 0x7FFFFFFF : capacity * 2);
  if (next < min) next = min;
  uint32_t items = NewArray(ElementOf(list).handle, next);
  if (l.size.get() > 0) {
    // The old elements must be copied before items is replaced, as the list then drops its
    // reference to the old array.
    std::memcpy(script::Host(items + kArrayDataOffset), script::Host(l.items.get().address + kArrayDataOffset),
                4 * static_cast<size_t>(l.size.get()));
  }
  l.items = gref<ArrayHeader>(items);
}

// Value-type elements hold their value in the four bytes and compare directly; references go
// through ObjectsEqual, so strings match by text.
bool ElementsEqual(const ClassInfo& element, uint32_t a, uint32_t b) {
  if (element.is_value_type()) return a == b;
  return internal::ObjectsEqual(a, b);
}

[[noreturn]] void OutOfRange() { Throw(ExceptionKind::kArgumentOutOfRange); }

}  // namespace

ClassHandle ListClassOf(ClassHandle element_class) {
  return GenericInstanceOf(builtins().list_definition, element_class);
}

ListRef NewList(ClassHandle list_class) {
  ListRef list(NewObject(list_class));
  ListConstruct(list);
  return list;
}

ListRef NewListOf(ClassHandle element_class) { return NewList(ListClassOf(element_class)); }

void ListConstruct(ListRef list) {
  List& l = L(list);
  l.items = gref<ArrayHeader>(EmptyArray(ElementOf(list).handle));
  l.size = 0;
  l.version = 0;
}

void ListConstructWithCapacity(ListRef list, int32_t capacity) {
  List& l = L(list);
  if (capacity < 0) OutOfRange();
  const ClassHandle element = ElementOf(list).handle;
  // Capacity 0 takes the empty array, and the first add then grows it to four slots.
  l.items = gref<ArrayHeader>(capacity == 0 ? EmptyArray(element) : NewArray(element, capacity));
  l.size = 0;
  l.version = 0;
}

int32_t ListCount(ListRef list) { return L(list).size; }

int32_t ListCapacity(ListRef list) { return Capacity(L(list)); }

uint32_t ListGet(ListRef list, int32_t index) {
  const List& l = L(list);
  // The unsigned comparison also catches negative indexes: -1 becomes 0xFFFFFFFF, which is above
  // any size.
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(l.size.get())) OutOfRange();
  return Item(l, index);
}

void ListSet(ListRef list, int32_t index, uint32_t value) {
  List& l = L(list);
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(l.size.get())) OutOfRange();
  SetItem(l, index, value);
  // Replacing an element counts as a change, so a running enumeration fails at its next step.
  ++l.version;
}

void ListAdd(ListRef list, uint32_t value) {
  List& l = L(list);
  const int32_t size = l.size;
  if (size == Capacity(l)) Grow(list, l, size + 1);
  SetItem(l, size, value);
  l.size = size + 1;
  ++l.version;
}

void ListInsert(ListRef list, int32_t index, uint32_t value) {
  List& l = L(list);
  const int32_t size = l.size;
  // An index equal to the size is allowed and appends.
  if (static_cast<uint32_t>(index) > static_cast<uint32_t>(size)) OutOfRange();
  if (size == Capacity(l)) Grow(list, l, size + 1);
  // Read only after Grow, which may have replaced the array.
  const uint32_t items = l.items.get().address;
  if (index < size) {
    // Opens a gap: with size 5 and index 2, elements 2 to 4 move to 3 to 5, 12 bytes. Source and
    // target overlap, so memcpy would not do.
    std::memmove(script::Host(ItemAddress(items, index + 1)), script::Host(ItemAddress(items, index)),
                 4 * static_cast<size_t>(size - index));
  }
  SetItem(l, index, value);
  l.size = size + 1;
  ++l.version;
}

int32_t ListIndexOf(ListRef list, uint32_t value) {
  const List& l = L(list);
  const ClassInfo& element = ElementOf(list);
  for (int32_t i = 0; i < l.size.get(); ++i) {
    if (ElementsEqual(element, Item(l, i), value)) return i;
  }
  return -1;
}

bool ListContains(ListRef list, uint32_t value) { return ListIndexOf(list, value) >= 0; }

void ListRemoveAt(ListRef list, int32_t index) {
  List& l = L(list);
  const int32_t size = l.size;
  if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(size)) OutOfRange();
  const uint32_t items = l.items.get().address;
  if (index < size - 1) {
    std::memmove(script::Host(ItemAddress(items, index)), script::Host(ItemAddress(items, index + 1)),
                 4 * static_cast<size_t>(size - index - 1));
  }
  // Clears the slot left over after the shift, so that no stale reference stays beyond the size.
  SetItem(l, size - 1, 0);
  l.size = size - 1;
  ++l.version;
}

// Removes only the first equal element; a miss leaves the version as it was.
bool ListRemove(ListRef list, uint32_t value) {
  int32_t index = ListIndexOf(list, value);
  if (index < 0) return false;
  ListRemoveAt(list, index);
  return true;
}

// Zeroes the used slots but keeps the array, so the capacity remains for later adds.
void ListClear(ListRef list) {
  List& l = L(list);
  const int32_t size = l.size;
  if (size > 0) {
    std::memset(script::Host(ItemAddress(l.items.get().address, 0)), 0, 4 * static_cast<size_t>(size));
  }
  l.size = 0;
  ++l.version;
}

// The array is as long as the size, not the capacity, and later edits to the list do not reach it.
uint32_t ListToArray(ListRef list) {
  const List& l = L(list);
  uint32_t array = NewArray(ElementOf(list).handle, l.size);
  if (l.size.get() > 0) {
    std::memcpy(script::Host(array + kArrayDataOffset), script::Host(ItemAddress(l.items.get().address, 0)),
                4 * static_cast<size_t>(l.size.get()));
  }
  return array;
}

ListEnumerator ListGetEnumerator(ListRef list) {
  const List& l = L(list);
  ListEnumerator e{};
  e.list = list;
  e.index = 0;
  e.version = l.version.get();
  e.current = 0;
  return e;
}

// Any edit since the enumerator was made causes an exception, even if all elements have already
// been visited.
bool ListEnumeratorMoveNext(ListEnumerator& e) {
  const List& l = L(e.list.get());
  const int32_t index = e.index;
  if (e.version.get() == l.version.get() &&
      static_cast<uint32_t>(index) < static_cast<uint32_t>(l.size.get())) {
    e.current = Item(l, index);
    e.index = index + 1;
    return true;
  }
  if (e.version.get() != l.version.get()) Throw(ExceptionKind::kInvalidOperation);
  // One past the size marks the end: after three elements the index is 4, and further calls return
  // false.
  e.index = l.size.get() + 1;
  e.current = 0;
  return false;
}

// The enumerator holds nothing that needs releasing.
void ListEnumeratorDispose(ListEnumerator&) {}

}  // namespace managed
