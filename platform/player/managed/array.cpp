// Arrays.
#include "player/managed/array.h"

#include <cstring>
#include <mutex>

#include "internal.h"
#include "player/managed/runtime.h"

namespace managed {

namespace {
// Held by EmptyArray while it looks up or creates a class's shared empty array, so two threads
// cannot each create one.
std::mutex g_empty_mutex;
}

// Tests a store without doing it. Null fits every element class; any other value must be
// assignable to the element class held in the array class's table, or the managed array type
// mismatch is raised.
void CheckArrayStore(ClassHandle array_class, uint32_t value) {
  if (!value) return;
  ClassHandle element = script::Load<uint32_t>(array_class + kClassElementOffset);
  if (!IsAssignableTo(ClassOf(value), element)) Throw(ExceptionKind::kArrayTypeMismatch);
}

// The size is computed in 64 bits because a 32-bit product could wrap: 0x10000000 elements of 16
// bytes would come out as 0 and pass the limit. A negative length and a size above 0x7FFFFFF0 both
// raise the managed overflow. An unknown element class has no array class, so Info throws a host
// logic_error.
uint32_t NewArray(ClassHandle element_class, int32_t length) {
  if (length < 0) ThrowOverflow();
  ClassHandle cls = ArrayClassOf(element_class);
  const ClassInfo& info = internal::Info(cls);
  uint64_t size = kArrayDataOffset + uint64_t{info.element_size} * static_cast<uint32_t>(length);
  if (size > 0x7FFFFFF0u) ThrowOverflow();
  uint32_t array = Allocate(static_cast<uint32_t>(size));
  script::Store<uint32_t>(array, cls);
  script::Store<uint32_t>(array + 0x0C, static_cast<uint32_t>(length));
  return array;
}

// Creates the array on first use and keeps it in the element class's record, so later calls for
// that class return the same object. The registry mutex is taken inside NewArray while
// g_empty_mutex is held; keep that order.
uint32_t EmptyArray(ClassHandle element_class) {
  const ClassInfo& info = internal::Info(element_class);
  std::lock_guard lock(g_empty_mutex);
  if (!info.empty_array) info.empty_array = NewArray(element_class, 0);
  return info.empty_array;
}

uint32_t ArrayLength(uint32_t array) {
  if (!array) ThrowNullReference();
  return script::Load<uint32_t>(array + 0x0C);
}

// The index is unsigned, so a negative guest index such as -1 arrives as 0xFFFFFFFF and fails the
// single bounds test.
uint32_t ArrayElementAddress(uint32_t array, uint32_t index) {
  if (!array) ThrowNullReference();
  if (index >= script::Load<uint32_t>(array + 0x0C)) ThrowIndexOutOfRange();
  uint32_t element_size = script::Load<uint32_t>(ClassOf(array) + kClassElementSizeOffset);
  return array + kArrayDataOffset + index * element_size;
}

ClassHandle ArrayElementClass(uint32_t array) {
  if (!array) ThrowNullReference();
  return script::Load<uint32_t>(ClassOf(array) + kClassElementOffset);
}

// All checks run before any byte moves, so a copy that raises leaves the destination as it was.
void ArrayCopy(uint32_t source, int32_t source_index, uint32_t destination,
               int32_t destination_index, int32_t count) {
  if (!source || !destination) Throw(ExceptionKind::kArgument);
  ClassHandle sc = ClassOf(source);
  ClassHandle dc = ClassOf(destination);
  const ClassInfo& si = internal::Info(sc);
  const ClassInfo& di = internal::Info(dc);
  if (!si.is_array() || !di.is_array()) Throw(ExceptionKind::kArgument);
  if (sc != dc) {
    // Reference arrays copy into arrays of a base element class; anything else must match.
    bool references = si.element->is_reference_type() && di.element->is_reference_type();
    // Value arrays need the very same class: Int32[] into UInt32[] is refused although both
    // elements have 4 bytes.
    if (!references) Throw(ExceptionKind::kArrayTypeMismatch);
  }
  if (source_index < 0 || destination_index < 0 || count < 0) {
    Throw(ExceptionKind::kArgumentOutOfRange);
  }
  uint32_t slen = ArrayLength(source);
  uint32_t dlen = ArrayLength(destination);
  // Ending exactly at the length is allowed: in an array of 5, index 3 with count 2 passes and
  // count 3 fails.
  if (uint64_t{static_cast<uint32_t>(source_index)} + static_cast<uint32_t>(count) > slen ||
      uint64_t{static_cast<uint32_t>(destination_index)} + static_cast<uint32_t>(count) > dlen) {
    Throw(ExceptionKind::kArgument);
  }
  if (count == 0) return;
  const uint32_t es = si.element_size;
  // Two reference arrays of different classes get this far whatever their element classes, so
  // System.Object[] copies into System.String[] if each copied element is null or a string.
  if (sc != dc) {
    // Element by element, each store checked against the destination's element class.
    for (int32_t i = 0; i < count; ++i) {
      uint32_t v = script::Load<uint32_t>(source + kArrayDataOffset + (source_index + i) * es);
      CheckArrayStore(dc, v);
    }
  }
  // Source and destination may be overlapping ranges of one array, which memmove handles and
  // memcpy would not.
  std::memmove(script::Host(destination + kArrayDataOffset + destination_index * es),
               script::Host(source + kArrayDataOffset + source_index * es),
               static_cast<size_t>(count) * es);
}

}  // namespace managed
