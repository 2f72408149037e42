// System.Collections.Hashtable and its enumerator.
#include "mscorlib.h"

namespace m = managed;

void Hashtable_Ctor(Frame&, HashtableRef self) { m::HashtableConstruct(self); }
// The key goes down as a bare guest address, and the address that comes back is wrapped in an
// ObjectRef again. Neither the table nor the key is tested for null at this level.
ObjectRef Hashtable_GetItem(Frame&, HashtableRef self, ObjectRef key) {
  return ObjectRef(m::HashtableGet(self, key.address));
}
void Hashtable_SetItem(Frame&, HashtableRef self, ObjectRef key, ObjectRef value) {
  m::HashtableSet(self, key.address, value.address);
}
void Hashtable_Add(Frame&, HashtableRef self, ObjectRef key, ObjectRef value) {
  m::HashtableAdd(self, key.address, value.address);
}
bool Hashtable_ContainsKey(Frame&, HashtableRef self, ObjectRef key) {
  return m::HashtableContainsKey(self, key.address);
}
// Runs the same runtime lookup as Hashtable_ContainsKey, so a change to how keys are matched
// reaches both.
bool Hashtable_Contains(Frame&, HashtableRef self, ObjectRef key) {
  return m::HashtableContainsKey(self, key.address);
}
void Hashtable_Remove(Frame&, HashtableRef self, ObjectRef key) {
  m::HashtableRemove(self, key.address);
}
void Hashtable_Clear(Frame&, HashtableRef self) { m::HashtableClear(self); }
int32_t Hashtable_GetCount(Frame&, HashtableRef self) { return m::HashtableCount(self); }
// The enumerator is an object reference here, unlike the list's, which is returned as a struct by
// value.
HashtableEnumeratorRef Hashtable_GetEnumerator(Frame&, HashtableRef self) {
  return m::HashtableGetEnumerator(self);
}
bool HashtableEnumerator_MoveNext(Frame&, HashtableEnumeratorRef self) {
  return m::HashtableEnumeratorMoveNext(self);
}
ObjectRef HashtableEnumerator_GetCurrent(Frame&, HashtableEnumeratorRef self) {
  return ObjectRef(m::HashtableEnumeratorCurrent(self));
}
void HashtableEnumerator_Reset(Frame&, HashtableEnumeratorRef self) {
  m::HashtableEnumeratorReset(self);
}
ObjectRef HashtableEnumerator_GetKey(Frame&, HashtableEnumeratorRef self) {
  return ObjectRef(m::HashtableEnumeratorKey(self));
}
ObjectRef HashtableEnumerator_GetValue(Frame&, HashtableEnumeratorRef self) {
  return ObjectRef(m::HashtableEnumeratorValue(self));
}
// Shares its runtime call with HashtableEnumerator_GetCurrent: the current item of a table is its
// entry, while key and value have calls of their own. A change to that call alters both results.
ObjectRef HashtableEnumerator_GetEntry(Frame&, HashtableEnumeratorRef self) {
  return ObjectRef(m::HashtableEnumeratorCurrent(self));
}
