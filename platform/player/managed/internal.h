// State shared by the managed runtime's sources (not part of its interface).
#pragma once

#include <cstdint>
#include <string>

#include "player/managed/class.h"
#include "player/managed/runtime.h"

namespace managed::internal {

// The built-in class handles, filled by RegisterBuiltins.
managed::Builtins& MutableBuiltins();
// Registers the built-in classes (runtime.cpp calls it once the heap exists).
void RegisterBuiltins();
// Forgets every class (Shutdown).
void ResetClasses();
// Forgets every interned string and the empty string (Shutdown).
void ResetStrings();
// Makes the empty string (Initialize, after the built-in classes).
void InitStrings();
// Reseeds the engine's random source (Shutdown).
void ResetRandom();

// Equality of two object references as the class library's collections compare untyped keys:
// identity, ordinal text for two strings, the value for two boxed values of one class.
bool ObjectsEqual(uint32_t a, uint32_t b);

// Calls a guest function on a context with LR set to the return address; LR comes back as it was.
void CallGuest(PPCContext& ctx, uint32_t target, uint32_t return_address);

// A class record that must exist (std::logic_error otherwise): for handles the runtime made.
const ClassInfo& Info(ClassHandle cls);

}  // namespace managed::internal
