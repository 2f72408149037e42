// The class library's hash table of object references.
#include "player/managed/hashtable.h"

#include <cstring>

#include "internal.h"
#include "player/managed/box.h"
#include "player/managed/object.h"
#include "player/managed/runtime.h"

namespace managed {

namespace {

// Keeps keys and values in two parallel arrays in insertion order and finds a key by scanning
// them; no hash is computed. The table must be constructed before use, because the other
// operations read its arrays. The functions that take a key reject a null table first, then a null
// key, and only then search. Changes raise the table's version, which an enumerator copies at
// creation and compares on later calls to detect that the table has changed.
Hashtable& T(HashtableRef table) {
  if (!table) ThrowNullReference();
  return *table;
}

void CheckKey(uint32_t key) {
  if (!key) Throw(ExceptionKind::kArgument);
}

// Keys match through ObjectsEqual, so two distinct string objects with the same text are one key.
// The cost grows with the count, and -1 means absent.
int32_t Find(const Hashtable& t, uint32_t key) {
  auto keys = t.keys.get();
  for (int32_t i = 0; i < t.count.get(); ++i) {
    if (internal::ObjectsEqual(keys->at(static_cast<uint32_t>(i)).address, key)) return i;
  }
  return -1;
}

// Does nothing while a slot is free; otherwise capacity goes 0, 4, 8, 16 and so on.
void Grow(Hashtable& t) {
  const uint32_t capacity = t.keys.get()->length();
  if (static_cast<uint32_t>(t.count.get()) < capacity) return;
  const int32_t next = capacity == 0 ? 4 : static_cast<int32_t>(capacity * 2);
  const ClassHandle object = builtins().object;
  // Both new arrays exist before either field is replaced, so the two never differ in length.
  auto keys = Array<ObjectRef>(NewArray(object, next));
  auto values = Array<ObjectRef>(NewArray(object, next));
  const size_t bytes = 4 * static_cast<size_t>(t.count.get());
  if (bytes) {
    std::memcpy(script::Host(keys.address + kArrayDataOffset),
                script::Host(t.keys.get().address + kArrayDataOffset), bytes);
    std::memcpy(script::Host(values.address + kArrayDataOffset),
                script::Host(t.values.get().address + kArrayDataOffset), bytes);
  }
  t.keys = keys;
  t.values = values;
}

// Does not look for duplicates: the caller must have found the key absent.
void Append(Hashtable& t, uint32_t key, uint32_t value) {
  Grow(t);
  const uint32_t i = static_cast<uint32_t>(t.count.get());
  t.keys.get()->set(i, ObjectRef(key));
  t.values.get()->set(i, ObjectRef(value));
  t.count = static_cast<int32_t>(i + 1);
  ++t.version;
}

HashtableEnumerator& E(HashtableEnumeratorRef e) {
  if (!e) ThrowNullReference();
  return *e;
}

// A current entry exists only after a successful MoveNext, and only while the table is unchanged.
void CheckCurrent(const HashtableEnumerator& e) {
  if (!e.started || e.version.get() != e.table.get()->version.get()) {
    Throw(ExceptionKind::kInvalidOperation);
  }
}

}  // namespace

HashtableRef NewHashtable() {
  HashtableRef t(NewObject(builtins().hashtable));
  HashtableConstruct(t);
  return t;
}

void HashtableConstruct(HashtableRef table) {
  Hashtable& t = T(table);
  const ClassHandle object = builtins().object;
  // Zero-length arrays instead of null let Grow read a length at once; the first entry then makes
  // room for four.
  t.keys = Array<ObjectRef>(NewArray(object, 0));
  t.values = Array<ObjectRef>(NewArray(object, 0));
  t.count = 0;
  t.version = 0;
}

int32_t HashtableCount(HashtableRef table) { return T(table).count; }

// A missing key and a stored null both give 0; HashtableContainsKey tells them apart.
uint32_t HashtableGet(HashtableRef table, uint32_t key) {
  const Hashtable& t = T(table);
  CheckKey(key);
  const int32_t i = Find(t, key);
  return i < 0 ? 0 : t.values.get()->at(static_cast<uint32_t>(i)).address;
}

void HashtableSet(HashtableRef table, uint32_t key, uint32_t value) {
  Hashtable& t = T(table);
  CheckKey(key);
  const int32_t i = Find(t, key);
  if (i < 0) {
    Append(t, key, value);
    return;
  }
  // The key object stored first stays in place; only the value is replaced. This too ends running
  // enumerations.
  t.values.get()->set(static_cast<uint32_t>(i), ObjectRef(value));
  ++t.version;
}

void HashtableAdd(HashtableRef table, uint32_t key, uint32_t value) {
  Hashtable& t = T(table);
  CheckKey(key);
  // Unlike HashtableSet, an existing key is an error here and its value is left alone.
  if (Find(t, key) >= 0) Throw(ExceptionKind::kArgument);
  Append(t, key, value);
}

bool HashtableContainsKey(HashtableRef table, uint32_t key) {
  const Hashtable& t = T(table);
  CheckKey(key);
  return Find(t, key) >= 0;
}

void HashtableRemove(HashtableRef table, uint32_t key) {
  Hashtable& t = T(table);
  CheckKey(key);
  const int32_t i = Find(t, key);
  if (i < 0) return;
  const int32_t last = t.count - 1;
  // Later entries move down one slot to keep the order: removing index 1 of 5 moves three entries,
  // 12 bytes, in each array. The ranges overlap, hence memmove.
  const size_t bytes = 4 * static_cast<size_t>(last - i);
  if (bytes) {
    for (auto array : {t.keys.get().address, t.values.get().address}) {
      uint8_t* at = script::Host(array + kArrayDataOffset + 4 * static_cast<uint32_t>(i));
      std::memmove(at, at + 4, bytes);
    }
  }
  // The vacated slot still holds a copy of the last entry, so it is nulled to keep no stale
  // reference beyond the count.
  t.keys.get()->set(static_cast<uint32_t>(last), ObjectRef());
  t.values.get()->set(static_cast<uint32_t>(last), ObjectRef());
  t.count = last;
  ++t.version;
}

// The arrays keep their capacity, and the version rises even when the table was already empty.
void HashtableClear(HashtableRef table) {
  Hashtable& t = T(table);
  const size_t bytes = 4 * static_cast<size_t>(t.count.get());
  if (bytes) {
    std::memset(script::Host(t.keys.get().address + kArrayDataOffset), 0, bytes);
    std::memset(script::Host(t.values.get().address + kArrayDataOffset), 0, bytes);
  }
  t.count = 0;
  ++t.version;
}

HashtableEnumeratorRef HashtableGetEnumerator(HashtableRef table) {
  const Hashtable& t = T(table);
  HashtableEnumeratorRef e(NewObject(builtins().hashtable_enumerator));
  e->table = table;
  e->version = t.version.get();
  return e;
}

bool HashtableEnumeratorMoveNext(HashtableEnumeratorRef ref) {
  HashtableEnumerator& e = E(ref);
  const Hashtable& t = T(e.table.get());
  if (e.version.get() != t.version.get()) Throw(ExceptionKind::kInvalidOperation);
  const int32_t i = e.index;
  if (i < t.count.get()) {
    e.currentKey = t.keys.get()->at(static_cast<uint32_t>(i));
    e.currentValue = t.values.get()->at(static_cast<uint32_t>(i));
    e.index = i + 1;
    e.started = true;
    return true;
  }
  // At the end the index stays at the count, so further calls return false again, and reading the
  // current entry throws.
  e.currentKey = ObjectRef();
  e.currentValue = ObjectRef();
  e.started = false;
  return false;
}

uint32_t HashtableEnumeratorKey(HashtableEnumeratorRef ref) {
  HashtableEnumerator& e = E(ref);
  CheckCurrent(e);
  return e.currentKey.get().address;
}

uint32_t HashtableEnumeratorValue(HashtableEnumeratorRef ref) {
  HashtableEnumerator& e = E(ref);
  CheckCurrent(e);
  return e.currentValue.get().address;
}

uint32_t HashtableEnumeratorCurrent(HashtableEnumeratorRef ref) {
  HashtableEnumerator& e = E(ref);
  CheckCurrent(e);
  DictionaryEntry entry;
  entry.key = e.currentKey.get();
  entry.value = e.currentValue.get();
  return Box(builtins().dictionary_entry, &entry);
}

void HashtableEnumeratorReset(HashtableEnumeratorRef ref) {
  HashtableEnumerator& e = E(ref);
  // Resetting does not revive an enumerator whose table has changed; a new one is needed.
  if (e.version.get() != T(e.table.get()).version.get()) Throw(ExceptionKind::kInvalidOperation);
  e.index = 0;
  e.started = false;
  e.currentKey = ObjectRef();
  e.currentValue = ObjectRef();
}

}  // namespace managed
