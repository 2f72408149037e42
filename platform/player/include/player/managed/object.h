// Objects: allocation, identity, hash code, text of an object's class.
#pragma once

#include <cstdint>
#include <string>

#include "player/managed/api.h"
#include "player/managed/class.h"

namespace managed {

// A new, zero-filled object of a reference class (instance size from its record), class word set,
// not constructed. The class must be a non-array, non-string reference class.
MANAGED_API uint32_t NewObject(ClassHandle cls);
template <typename T>
gref<T> New(ClassHandle cls) {
  return gref<T>(NewObject(cls));
}
// Bytes an object takes (instance size, or the fixed part plus elements for arrays and strings).
MANAGED_API uint32_t ObjectSize(uint32_t object);
// Gives an object's memory back to the heap (the engine's destroy of a wrapper it owns). The
// caller guarantees nothing refers to it any more.
MANAGED_API void FreeObject(uint32_t object);

// A copy of the object's memory in a new object of the same class (C#'s MemberwiseClone).
MANAGED_API uint32_t CloneObject(uint32_t object);

// System.Object::GetHashCode: stable per object (objects never move).
MANAGED_API int32_t IdentityHash(uint32_t object);
// System.Object::Equals as the root class defines it: reference identity.
inline bool ReferenceEquals(uint32_t a, uint32_t b) { return a == b; }

// Managed name of an object's class ("" for null).
MANAGED_API std::string ClassNameOf(uint32_t object);

}  // namespace managed
