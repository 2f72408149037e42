// Objects: allocation, size, identity.
#include "player/managed/object.h"

#include <cstring>
#include <stdexcept>

#include "internal.h"
#include "player/managed/array.h"
#include "player/managed/runtime.h"
#include "player/managed/string.h"

namespace managed {

uint32_t NewObject(ClassHandle cls) {
  const ClassInfo& info = internal::Info(cls);
  // Arrays and strings get their size from a length this function does not take, and interfaces
  // and generic definitions have no instances of their own.
  switch (info.kind) {
    case ClassKind::kArray:
    case ClassKind::kString:
    case ClassKind::kInterface:
    case ClassKind::kGenericDefinition:
      throw std::invalid_argument("NewObject of a class that cannot be allocated this way: " +
                                  info.name);
    default:
      break;
  }
  uint32_t object = Allocate(info.instance_size);
  // The block arrives zero-filled, so the class handle in the first word is all the set-up done
  // here; no constructor runs.
  script::Store<uint32_t>(object, cls);
  return object;
}

// Works the size out from the object's own header. FreeObject passes it to Free, which picks the
// free list by it, so it has to agree with the size asked for at allocation. A string of 3
// characters gives kStringCharsOffset + 2 * 4, the fourth unit being the terminator.
uint32_t ObjectSize(uint32_t object) {
  const ClassInfo& info = internal::Info(ClassOf(object));
  if (info.is_array()) {
    return kArrayDataOffset + info.element_size * script::Load<uint32_t>(object + 0x0C);
  }
  if (info.kind == ClassKind::kString) {
    return kStringCharsOffset + 2 * (static_cast<uint32_t>(script::Load<int32_t>(object + 8)) + 1);
  }
  return info.instance_size;
}

void FreeObject(uint32_t object) {
  if (!object) return;
  Free(object, ObjectSize(object));
}

uint32_t CloneObject(uint32_t object) {
  if (!object) ThrowNullReference();
  uint32_t size = ObjectSize(object);
  uint32_t copy = Allocate(size);
  // The copy is shallow: references held in fields still point at the same objects.
  std::memcpy(script::Host(copy), script::Host(object), size);
  script::Store<uint32_t>(copy + 4, 0);  // a new object has its own synchronisation word
  return copy;
}

int32_t IdentityHash(uint32_t object) {
  // Objects never move and are 8-byte aligned: the address is a stable, well-spread key.
  uint32_t h = object >> 3;
  h ^= h >> 16;
  h *= 0x45D9F3Bu;
  h ^= h >> 16;
  // Dropping the top bit keeps the result from being negative.
  return static_cast<int32_t>(h & 0x7FFFFFFF);
}

std::string ClassNameOf(uint32_t object) {
  if (!object) return {};
  const ClassInfo* info = GetClassInfo(ClassOf(object));
  return info ? info->name : std::string();
}

}  // namespace managed
