// System.Object, System.Array, System.Exception and the scripting runtime's helpers.
#include <cmath>
#include <cstring>

#include "mscorlib.h"
#include "script/calls.h"

namespace m = managed;

// System.Object

void Object_Ctor(Frame&, ObjectRef) {}

StringRef Object_ToString(Frame&, ObjectRef self) {
  if (!self) m::ThrowNullReference();
  // The class name is host text, so each call makes a managed string from it.
  return m::NewStringUtf8(m::ClassNameOf(self.address));
}

int32_t Object_GetHashCode(Frame&, ObjectRef self) {
  if (!self) m::ThrowNullReference();
  return m::IdentityHash(self.address);
}

void Object_Finalize(Frame&, ObjectRef) {}

bool Object_Equals(Frame&, ObjectRef self, ObjectRef other) {
  if (!self) m::ThrowNullReference();
  return self == other;
}

bool Object_ReferenceEquals(Frame&, ObjectRef a, ObjectRef b) { return a == b; }

ObjectRef Object_MemberwiseClone(Frame&, ObjectRef self) {
  return ObjectRef(m::CloneObject(self.address));
}

// Object.Equals(a, b): identity, else both set and a's Equals (through its class table).
bool Object_EqualsStatic(Frame& f, ObjectRef a, ObjectRef b) {
  if (a == b) return true;
  // Two nulls have already returned true, so a null on either side means unequal. This also keeps
  // the virtual call below from reading the class table of a null a.
  if (!a || !b) return false;
  // For two separate strings of equal text the identity test fails, and the Equals of a's own
  // class gives the answer.
  return script::CallVirtual<bool>(f, a, m::kSlotEquals, b);
}

// Helpers of the scripting runtime

ObjectRef Runtime_NewObject(Frame&, ClassHandle cls) { return ObjectRef(m::NewObject(cls)); }

uint32_t Runtime_NewArray(Frame&, ClassHandle element_class, int32_t length) {
  return m::NewArray(element_class, length);
}

void Runtime_ThrowByToken(Frame&, uint32_t token, uint32_t return_address) {
  m::ThrowByToken(token, return_address);
}

void Runtime_ClassInit(Frame& f, ClassHandle cls) { m::EnsureClassInitialized(f, cls); }

ObjectRef Runtime_CastClass(Frame&, ObjectRef object, ClassHandle cls) {
  return ObjectRef(m::CastClass(object.address, cls));
}

ObjectRef Runtime_IsInstance(Frame&, ObjectRef object, ClassHandle cls) {
  return ObjectRef(m::AsInstance(object.address, cls));
}

ObjectRef Runtime_Box(Frame&, ClassHandle cls, uint32_t value_address) {
  // Box copies from host memory, so the guest address is translated first.
  return ObjectRef(m::Box(cls, script::Host(value_address)));
}

uint32_t Runtime_Unbox(Frame&, ObjectRef object, ClassHandle cls) {
  return m::UnboxAddress(object.address, cls);
}

void Runtime_ArrayStoreCheck(Frame&, uint32_t array, ObjectRef value) {
  // The array's class is read from the array object in the next line, so null has to be caught
  // before that.
  if (!array) m::ThrowNullReference();
  m::CheckArrayStore(m::ClassOf(array), value.address);
}

int64_t Runtime_FloatToLong(Frame&, double v) { return m::FloatToLong(v); }

double Runtime_DoubleRemainder(Frame&, double a, double b) { return m::Remainder(a, b); }

uint32_t Runtime_StaticFields(Frame& f, ClassHandle cls) {
  // Has to come before the address is handed out, or script code could read static fields that the
  // class initializer has not set yet.
  m::EnsureClassInitialized(f, cls);
  return m::StaticFields(cls);
}

void Runtime_Throw(Frame&, gref<m::ExceptionObject> exception) { m::ThrowObject(exception); }

int32_t Runtime_CheckedFloatToInt32(Frame&, double v) { return m::CheckedToInt32(v); }

// System.Array

int32_t Array_GetLength(Frame&, uint32_t array) {
  return static_cast<int32_t>(m::ArrayLength(array));
}

void Array_Copy5(Frame&, uint32_t source, int32_t source_index, uint32_t destination,
                 int32_t destination_index, int32_t count) {
  m::ArrayCopy(source, source_index, destination, destination_index, count);
}

void Array_Copy3(Frame&, uint32_t source, uint32_t destination, int32_t count) {
  m::ArrayCopy(source, 0, destination, 0, count);
}

void Array_Clear(Frame&, uint32_t array, int32_t index, int32_t count) {
  if (!array) m::Throw(m::ExceptionKind::kArgument);
  uint32_t length = m::ArrayLength(array);
  // The sum is taken in 64 bits because index 2147483647 plus count 1 would overflow int32_t. With
  // length 5, index 3 and count 2 give 5 and pass, while count 3 gives 6 and raises.
  if (index < 0 || count < 0 || uint64_t{static_cast<uint32_t>(index)} + static_cast<uint32_t>(count) > length) {
    m::Throw(m::ExceptionKind::kArgumentOutOfRange);
  }
  // An empty range may start at the very end, as with index 5 of length 5, where there is no
  // element whose address could be taken.
  if (count == 0) return;
  uint32_t first = m::ArrayElementAddress(array, static_cast<uint32_t>(index));
  // The element size is a field of the array's class in guest memory. Three elements of 4 bytes
  // make 12 bytes to clear.
  uint32_t element_size = script::Load<uint32_t>(m::ClassOf(array) + m::kClassElementSizeOffset);
  std::memset(script::Host(first), 0, size_t{element_size} * static_cast<uint32_t>(count));
}

// System.Exception

StringRef Exception_ToString(Frame&, gref<m::ExceptionObject> self) {
  if (!self) m::ThrowNullReference();
  StringRef name = m::NewStringUtf8(m::ClassNameOf(self.address));
  StringRef message = self->message;
  // A null message gives the class name alone. An empty but set message still gets the separator
  // after the name.
  if (!message) return name;
  return m::Concat(name, m::InternString(": "), message);
}

StringRef Exception_GetMessage(Frame&, gref<m::ExceptionObject> self) {
  if (!self) m::ThrowNullReference();
  return self->message;
}

void Exception_Ctor(Frame&, gref<m::ExceptionObject> self) {
  if (!self) m::ThrowNullReference();
  // Walks from the object's own class towards the root and takes the first token that is not zero.
  // A class with token 0 whose base has token 7 gets 7; if no class on the way has one, the field
  // keeps its value.
  for (const m::ClassInfo* c = m::GetClassInfo(m::ClassOf(self)); c; c = c->base) {
    if (c->token) {
      self->token = c->token;
      break;
    }
  }
}

void Exception_CtorMessage(Frame& f, gref<m::ExceptionObject> self, StringRef message) {
  // Runs first because it also tests self for null, which the store below relies on.
  Exception_Ctor(f, self);
  self->message = message;
}
