// SharedValues: the one instance and its three values; the count wraps around in 32 bits.
#include "hud/shared_values.h"

#include "player/managed/object.h"

// Keeps a single process-wide holder of a number, a count and an object reference. The class
// initialisation constructs the holder before it stores it in the statics, where get_Instance
// reads it. The setters overwrite their value, while AddCount accumulates.
void SharedValues_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassSharedValues);
  const gref<SharedValues> instance = managed::New<SharedValues>(cls);
  fn::SharedValues_ctor(f, instance);
  script::Statics<SharedValuesStatics>(f, cls)->instance = instance;
}

void SharedValues_ctor(Frame& f, gref<SharedValues> self) {
  self->number = SlotFloat(f, kSvInitialNumber);
}

gref<SharedValues> SharedValues_get_Instance(Frame& f) {
  return script::Statics<SharedValuesStatics>(f, SlotClass(f, kClassSharedValues))->instance;
}

void SharedValues_SetNumber(Frame&, gref<SharedValues> self, float value) { self->number = value; }
float SharedValues_GetNumber(Frame&, gref<SharedValues> self) { return self->number; }

// The sum is formed in unsigned arithmetic because signed overflow is undefined in C++: 2147483647
// plus 1 becomes -2147483648. A negative n lowers the count.
void SharedValues_AddCount(Frame&, gref<SharedValues> self, int32_t n) {
  self->count = static_cast<int32_t>(static_cast<uint32_t>(self->count.get()) +
                                     static_cast<uint32_t>(n));
}
int32_t SharedValues_GetCount(Frame&, gref<SharedValues> self) { return self->count; }

void SharedValues_SetReference(Frame&, gref<SharedValues> self, gref<Object> value) {
  self->reference = value;
}
gref<Object> SharedValues_GetReference(Frame&, gref<SharedValues> self) { return self->reference; }
