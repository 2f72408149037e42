// System.Collections.Generic.List`1 and its enumerator.
#include "mscorlib.h"

namespace m = managed;

void List_Ctor(Frame&, ListRef self) { m::ListConstruct(self); }
void List_CtorCapacity(Frame&, ListRef self, int32_t capacity) {
  m::ListConstructWithCapacity(self, capacity);
}
// Items travel as plain 32-bit words. Nothing in this signature tells a reference from a number,
// so the wrapper cannot check an item's type.
void List_Add(Frame&, ListRef self, uint32_t item) { m::ListAdd(self, item); }
void List_Insert(Frame&, ListRef self, int32_t index, uint32_t item) {
  m::ListInsert(self, index, item);
}
bool List_Remove(Frame&, ListRef self, uint32_t item) { return m::ListRemove(self, item); }
void List_RemoveAt(Frame&, ListRef self, int32_t index) { m::ListRemoveAt(self, index); }
void List_Clear(Frame&, ListRef self) { m::ListClear(self); }
bool List_Contains(Frame&, ListRef self, uint32_t item) { return m::ListContains(self, item); }
int32_t List_IndexOf(Frame&, ListRef self, uint32_t item) { return m::ListIndexOf(self, item); }
int32_t List_GetCount(Frame&, ListRef self) { return m::ListCount(self); }
uint32_t List_GetItem(Frame&, ListRef self, int32_t index) { return m::ListGet(self, index); }
void List_SetItem(Frame&, ListRef self, int32_t index, uint32_t item) {
  m::ListSet(self, index, item);
}
// The enumerator is returned by value, while its methods below take a guest reference to it. The
// caller keeps the struct in guest memory and passes that same place each time, or the position
// would not carry on from call to call.
ListEnumerator List_GetEnumerator(Frame&, ListRef self) { return m::ListGetEnumerator(self); }
uint32_t List_ToArray(Frame&, ListRef self) { return m::ListToArray(self); }
int32_t List_GetCapacity(Frame&, ListRef self) { return m::ListCapacity(self); }

bool ListEnumerator_MoveNext(Frame&, gref<ListEnumerator> self) {
  // self is dereferenced in the next line, so a null one has to be turned into the managed
  // exception first. The two methods below keep the same order.
  if (!self) m::ThrowNullReference();
  return m::ListEnumeratorMoveNext(*self);
}
uint32_t ListEnumerator_GetCurrent(Frame&, gref<ListEnumerator> self) {
  if (!self) m::ThrowNullReference();
  return m::ListEnumeratorCurrent(*self);
}
void ListEnumerator_Dispose(Frame&, gref<ListEnumerator> self) {
  if (!self) m::ThrowNullReference();
  m::ListEnumeratorDispose(*self);
}
