// Module constants, read through the module's global offset table. A method's frame points r30 at
// the table; the scripting runtime has filled each slot from its symbol (FN_SLOT and FN_STUB lines
// of the function list): "str:" a string literal's address, "f32:" a float's bits, "i32:" an
// integer, "class:" a class handle, a function name its guest address.
//
//   float speed = script::SlotFloat(f, kSlotDefaultSpeed);                 // FN_SLOT(40, "f32:2.5")
//   gref<managed::String> title = script::SlotRef<managed::String>(f, 41); // FN_SLOT(41, "str:Go")
#pragma once

#include <bit>
#include <cstdint>

#include "script/frame.h"

namespace script {

// Word `slot` of the table of the frame's module.
inline uint32_t SlotWord(const Frame& f, uint32_t slot) { return Load<uint32_t>(f.got() + 4 * slot); }
inline float SlotFloat(const Frame& f, uint32_t slot) { return std::bit_cast<float>(SlotWord(f, slot)); }
inline int32_t SlotInt(const Frame& f, uint32_t slot) { return static_cast<int32_t>(SlotWord(f, slot)); }
template <typename T>
gref<T> SlotRef(const Frame& f, uint32_t slot) {
  return gref<T>(SlotWord(f, slot));
}

}  // namespace script
