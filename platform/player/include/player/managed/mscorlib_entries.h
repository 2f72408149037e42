// Guest addresses of the class library's functions that the runtime itself puts into class
// tables or calls (the mscorlib module library lists them all in its functions.inc; its sources
// check at compile time that these addresses match that list).
#pragma once

#include <cstdint>

namespace managed::entries {

// The mscorlib module's code range. Its first word holds the module's global offset table
// address, as in every module.
constexpr uint32_t kCodeBase = 0x882D0000;
constexpr uint32_t kCodeSize = 0x3C0000;
// Return address the runtime gives the guest calls it makes on its own behalf (static
// constructors, text forms of objects); inside the code range, bound to nothing.
constexpr uint32_t kRuntimeReturn = 0x882D0010;

// System.Object
constexpr uint32_t kObjectCtor = 0x882D1000;
constexpr uint32_t kObjectToString = 0x882D1010;
constexpr uint32_t kObjectGetHashCode = 0x882D1020;
constexpr uint32_t kObjectFinalize = 0x882D1030;
constexpr uint32_t kObjectEquals = 0x882D1040;
// System.String overrides
constexpr uint32_t kStringToString = 0x882D2000;
constexpr uint32_t kStringGetHashCode = 0x882D2010;
constexpr uint32_t kStringEquals = 0x882D2020;
// Unboxing entries of the boxed primitives' overrides (the object's value is `this`)
constexpr uint32_t kPrimitiveToString = 0x882D3F00;
constexpr uint32_t kPrimitiveGetHashCode = 0x882D3F10;
constexpr uint32_t kPrimitiveEquals = 0x882D3F20;
// System.Exception override
constexpr uint32_t kExceptionToString = 0x882D6000;
// System.Delegate overrides
constexpr uint32_t kDelegateEquals = 0x882D8040;
constexpr uint32_t kDelegateGetHashCode = 0x882D8050;

// System.Collections.Hashtable+HashtableEnumerator, the operations of its interfaces
constexpr uint32_t kHashtableEnumeratorMoveNext = 0x882D9100;
constexpr uint32_t kHashtableEnumeratorGetCurrent = 0x882D9110;
constexpr uint32_t kHashtableEnumeratorReset = 0x882D9120;
constexpr uint32_t kHashtableEnumeratorGetKey = 0x882D9130;
constexpr uint32_t kHashtableEnumeratorGetValue = 0x882D9140;
constexpr uint32_t kHashtableEnumeratorGetEntry = 0x882D9150;

}  // namespace managed::entries
