// The class library's generic list (System.Collections.Generic.List`1) and its enumerator.
//
// A list class is the instance of the generic definition for its element class
// (ListClassOf(element), named "System.Collections.Generic.List`1<Element>"). Layout: +8 the item
// array, +12 the count, +16 the version, which every change raises. A new, empty list holds the
// shared empty item array of its element type and a count of 0; the first Add makes an array of 4
// items, and every further growth doubles it. These operations handle 4-byte elements
// (references, int32, uint32); equality for Contains, IndexOf and Remove is reference identity,
// ordinal text equality when both elements are strings, and equality of the bits for value types.
//
// Failures: a null list raises the null-reference exception; an index outside the list (the
// indexer, Insert beyond the count, RemoveAt) the argument-out-of-range exception; an enumerator
// step after the list changed the invalid-operation exception.
#pragma once

#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/array.h"
#include "player/managed/class.h"

namespace managed {

struct List {
  Object header;
  bref<ArrayHeader> items;  // +0x08
  be<int32_t> size;         // +0x0C
  be<int32_t> version;      // +0x10
};
static_assert(offsetof(List, items) == 0x08);
static_assert(offsetof(List, size) == 0x0C);
static_assert(offsetof(List, version) == 0x10);
static_assert(sizeof(List) == 0x14);

// List`1.Enumerator, a 16-byte value type (held by the caller, returned through a buffer).
struct ListEnumerator {
  bref<List> list;       // +0x00
  be<int32_t> index;     // +0x04: next index to visit
  be<int32_t> version;   // +0x08: the list's version when the walk began
  be<uint32_t> current;  // +0x0C: the element last visited (0 before the first and after the last)
};
static_assert(sizeof(ListEnumerator) == 16);

using ListRef = gref<List>;

// The list class of an element class.
MANAGED_API ClassHandle ListClassOf(ClassHandle element_class);
// A new, constructed, empty list of a list class / of an element class.
MANAGED_API ListRef NewList(ClassHandle list_class);
MANAGED_API ListRef NewListOf(ClassHandle element_class);
// The constructors, on an allocated list object.
MANAGED_API void ListConstruct(ListRef list);
MANAGED_API void ListConstructWithCapacity(ListRef list, int32_t capacity);  // negative: argument-out-of-range

MANAGED_API int32_t ListCount(ListRef list);
MANAGED_API int32_t ListCapacity(ListRef list);
MANAGED_API uint32_t ListGet(ListRef list, int32_t index);
MANAGED_API void ListSet(ListRef list, int32_t index, uint32_t value);
MANAGED_API void ListAdd(ListRef list, uint32_t value);
MANAGED_API void ListInsert(ListRef list, int32_t index, uint32_t value);
// Removes the first equal element; false when there is none (the list is then unchanged).
MANAGED_API bool ListRemove(ListRef list, uint32_t value);
MANAGED_API void ListRemoveAt(ListRef list, int32_t index);
MANAGED_API void ListClear(ListRef list);
MANAGED_API bool ListContains(ListRef list, uint32_t value);
MANAGED_API int32_t ListIndexOf(ListRef list, uint32_t value);
// A new array of the element class with the list's elements.
MANAGED_API uint32_t ListToArray(ListRef list);

MANAGED_API ListEnumerator ListGetEnumerator(ListRef list);
// Steps to the next element: true with `current` set, false at the end. Raises the
// invalid-operation exception when the list changed since the walk began.
MANAGED_API bool ListEnumeratorMoveNext(ListEnumerator& e);
inline uint32_t ListEnumeratorCurrent(const ListEnumerator& e) { return e.current; }
// Releases the enumerator. Like the class library's, it frees nothing and changes nothing.
MANAGED_API void ListEnumeratorDispose(ListEnumerator& e);

}  // namespace managed
