// System.Collections.Generic.Stack`1: a stack object has the list's layout, its top the list's
// last item.
#include "mscorlib.h"

namespace m = managed;

namespace {

int32_t TopIndex(ListRef self) {
  const int32_t count = m::ListCount(self);
  if (count == 0) m::Throw(m::ExceptionKind::kInvalidOperation);
  return count - 1;
}

}  // namespace

void Stack_Ctor(Frame&, ListRef self) { m::ListConstruct(self); }
void Stack_Push(Frame&, ListRef self, uint32_t item) { m::ListAdd(self, item); }
uint32_t Stack_Pop(Frame&, ListRef self) {
  const int32_t top = TopIndex(self);
  const uint32_t item = m::ListGet(self, top);
  m::ListRemoveAt(self, top);
  return item;
}
uint32_t Stack_Peek(Frame&, ListRef self) { return m::ListGet(self, TopIndex(self)); }
int32_t Stack_GetCount(Frame&, ListRef self) { return m::ListCount(self); }
