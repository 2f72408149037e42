// System.Collections.ArrayList: the generic list's operations on a list of System.Object items,
// and the copy of its items into a typed array.
#include <cstring>

#include "mscorlib.h"

namespace m = managed;

void ArrayList_Ctor(Frame&, ListRef self) { m::ListConstruct(self); }

int32_t ArrayList_Add(Frame&, ListRef self, ObjectRef item) {
  m::ListAdd(self, item.address);
  return m::ListCount(self) - 1;
}

uint32_t ArrayList_ToArrayType(Frame&, ListRef self, ClassHandle type) {
  if (!type) m::Throw(m::ExceptionKind::kArgument);
  const int32_t count = m::ListCount(self);
  const m::ClassInfo& info = m::ClassInfoOf(type);
  const uint32_t array = m::NewArray(type, count);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t item = m::ListGet(self, i);
    const uint32_t to = m::ArrayElementAddress(array, static_cast<uint32_t>(i));
    if (info.is_value_type()) {
      if (!item) m::Throw(m::ExceptionKind::kInvalidCast);
      std::memcpy(script::Host(to), script::Host(m::UnboxAddress(item, type)), info.value_size);
    } else {
      m::CheckArrayStore(m::ClassOf(array), item);
      script::Store<uint32_t>(to, item);
    }
  }
  return array;
}
