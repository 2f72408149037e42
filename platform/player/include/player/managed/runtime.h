// Start and end of the managed runtime, its guest heap, and the class library's built-in classes.
//
// The heap is a simple allocator in guest memory: blocks come zero-filled and 8-byte aligned from
// 1 MiB chunks taken from the general-purpose guest heap; there is no collector. Only what the
// engine destroys is given back (FreeObject), to size-class free lists.
#pragma once

#include <cstdint>

#include "player/managed/api.h"
#include "player/managed/class.h"

namespace rex::memory {
class Memory;
}

namespace managed {

// Sets up the heap in the given guest memory and registers the built-in classes. Called once by
// the scripting runtime when it starts (tests call it per test, after Shutdown). Calling it again
// while running is a no-op when the memory is the same.
MANAGED_API void Initialize(rex::memory::Memory* memory);
// Forgets every class and heap chunk (the guest memory itself is left to its owner).
MANAGED_API void Shutdown();
MANAGED_API bool IsInitialized();

// Heap. Allocate returns a zero-filled, 8-byte-aligned guest block; it throws std::bad_alloc when
// guest memory is exhausted. Free gives a block back (size as allocated).
MANAGED_API uint32_t Allocate(uint32_t size);
MANAGED_API void Free(uint32_t address, uint32_t size);

struct HeapStats {
  uint64_t bytes_allocated = 0;  // live bytes handed out
  uint64_t bytes_reserved = 0;   // bytes of chunks taken from guest memory
  uint64_t blocks_freed = 0;
};
MANAGED_API HeapStats GetHeapStats();

// The built-in classes of the class library, registered by Initialize.
struct Builtins {
  ClassHandle object, value_type, enum_type, string, array, delegate, multicast_delegate;
  ClassHandle boolean, byte, sbyte, char_type, int16, uint16, int32, uint32, int64, uint64,
      single, double_type, intptr;
  ClassHandle exception, system_exception, arithmetic, divide_by_zero, overflow, index_out_of_range,
      invalid_cast, null_reference, array_type_mismatch, invalid_operation, argument,
      argument_out_of_range, format;
  ClassHandle list_definition, list_enumerator, ienumerator, idisposable, ienumerable, action;
  ClassHandle hashtable, hashtable_enumerator, idictionary_enumerator, dictionary_entry;
};
MANAGED_API const Builtins& builtins();

}  // namespace managed
