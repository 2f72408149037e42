// Module constants, read through the module's global offset table. A method's frame points r30 at
// the table; the scripting runtime has filled each slot from its symbol (FN_SLOT lines of the
// function list): "str:" a string literal's address, "f32:" a float's bits, "i32:" an integer,
// "class:" a class handle, a function name its guest address.
//
//   float speed = script::SlotFloat(f, kDefaultSpeed);           // FN_SLOT(kDefaultSpeed, "f32:2.5")
//   managed::StringRef title = script::SlotString(f, kTitle);    // FN_SLOT(kTitle, "str:Go")
//   managed::ClassHandle cls = script::SlotClass(f, kClassLamp); // FN_SLOT(kClassLamp, "class:Lamp")
#pragma once

#include <bit>
#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/string.h"
#include "script/frame.h"
#include "script/value_types.h"

namespace script {

// Word `slot` of the table of the frame's module.
inline uint32_t SlotWord(const Frame& f, uint32_t slot) { return Load<uint32_t>(f.got() + 4 * slot); }
inline float SlotFloat(const Frame& f, uint32_t slot) { return std::bit_cast<float>(SlotWord(f, slot)); }
inline int32_t SlotInt(const Frame& f, uint32_t slot) { return static_cast<int32_t>(SlotWord(f, slot)); }
template <typename T>
gref<T> SlotRef(const Frame& f, uint32_t slot) {
  return gref<T>(SlotWord(f, slot));
}
inline managed::StringRef SlotString(const Frame& f, uint32_t slot) {
  return SlotRef<managed::String>(f, slot);
}
inline managed::ClassHandle SlotClass(const Frame& f, uint32_t slot) { return SlotWord(f, slot); }
// Three float constants in consecutive slots as a vector.
inline unity::Vector3 SlotVector3(const Frame& f, uint32_t first) {
  return {SlotFloat(f, first), SlotFloat(f, first + 1), SlotFloat(f, first + 2)};
}

}  // namespace script
