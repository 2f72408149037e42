// The class library's hash table (System.Collections.Hashtable) of untyped object references.
//
// Keys are compared as the keys the game stores compare: reference identity, ordinal text for
// strings, the value for boxed primitives. A lookup of an absent key gives null. Entries are kept
// and enumerated in the order they were first added (a replaced value keeps its entry's place;
// a removal closes the gap). Layout: +8 key array, +12 value array (object arrays, grown by
// doubling from 4), +16 count, +20 version (raised by every change).
//
// Failures: a null table raises the null-reference exception; a null key the argument exception
// (ArgumentNullException is an ArgumentException); Add of a key that is present the argument
// exception; an enumerator step after the table changed the invalid-operation exception, and
// Current / Key / Value before the first step or after the last the same.
#pragma once

#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/array.h"

namespace managed {

struct Hashtable {
  Object header;
  bref<ArrayOf<ObjectRef>> keys;    // +0x08
  bref<ArrayOf<ObjectRef>> values;  // +0x0C
  be<int32_t> count;                // +0x10
  be<int32_t> version;              // +0x14
};
static_assert(offsetof(Hashtable, keys) == 0x08);
static_assert(offsetof(Hashtable, count) == 0x10);
static_assert(sizeof(Hashtable) == 0x18);

// System.Collections.DictionaryEntry, the value a walk's Current gives (boxed).
struct DictionaryEntry {
  bref<Object> key;
  bref<Object> value;
};
static_assert(sizeof(DictionaryEntry) == 8);

// The table's enumerator (a class: the walk holds it by reference).
struct HashtableEnumerator {
  Object header;
  bref<Hashtable> table;      // +0x08
  be<int32_t> index;          // +0x0C: entries visited so far
  be<int32_t> version;        // +0x10
  bref<Object> currentKey;    // +0x14
  bref<Object> currentValue;  // +0x18
  bbool started;              // +0x1C: a step has been made and the walk has not ended
  uint8_t pad_1d[3];
};
static_assert(offsetof(HashtableEnumerator, currentKey) == 0x14);
static_assert(sizeof(HashtableEnumerator) == 0x20);

using HashtableRef = gref<Hashtable>;
using HashtableEnumeratorRef = gref<HashtableEnumerator>;

MANAGED_API HashtableRef NewHashtable();
MANAGED_API void HashtableConstruct(HashtableRef table);
MANAGED_API int32_t HashtableCount(HashtableRef table);
// The value of a key, null when absent.
MANAGED_API uint32_t HashtableGet(HashtableRef table, uint32_t key);
// Stores a value under a key, adding the entry when the key is absent.
MANAGED_API void HashtableSet(HashtableRef table, uint32_t key, uint32_t value);
MANAGED_API void HashtableAdd(HashtableRef table, uint32_t key, uint32_t value);
MANAGED_API bool HashtableContainsKey(HashtableRef table, uint32_t key);
MANAGED_API void HashtableRemove(HashtableRef table, uint32_t key);
MANAGED_API void HashtableClear(HashtableRef table);

MANAGED_API HashtableEnumeratorRef HashtableGetEnumerator(HashtableRef table);
MANAGED_API bool HashtableEnumeratorMoveNext(HashtableEnumeratorRef e);
MANAGED_API uint32_t HashtableEnumeratorKey(HashtableEnumeratorRef e);
MANAGED_API uint32_t HashtableEnumeratorValue(HashtableEnumeratorRef e);
// Current: the entry as a boxed DictionaryEntry.
MANAGED_API uint32_t HashtableEnumeratorCurrent(HashtableEnumeratorRef e);
MANAGED_API void HashtableEnumeratorReset(HashtableEnumeratorRef e);

}  // namespace managed
