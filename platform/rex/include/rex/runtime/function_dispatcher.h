// Dispatch of guest addresses to host functions through per-image lookup tables in guest memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "rex/ppc.h"

namespace rex::memory {
class Memory;
}

namespace rex::runtime {

class FunctionDispatcher {
 public:
  explicit FunctionDispatcher(memory::Memory* memory);
  ~FunctionDispatcher();

  // Places an image's lookup table in guest memory, one 8-byte host pointer per 4-byte instruction
  // slot of the code range (code size x 2 bytes), right behind the given image range, commits it
  // and makes the code range resolvable. With flag set the table is cleared first. Returns false
  // when the table cannot be placed.
  // The exported entry has a fixed prologue (see function_dispatcher_entry.S); the body is
  // InitializeFunctionTableImpl.
  bool InitializeFunctionTable(uint32_t code_base, uint32_t code_size, uint32_t image_base,
                               uint32_t image_size, bool flag);

  // Binds a guest address inside an initialised code range to a host function.
  bool SetFunction(uint32_t guest_address, PPCFunc* host);
  // Binds every entry of a function table (ended by an all-zero entry). Returns the count bound.
  size_t SetFunctions(const PPCFuncMapping* table);
  // Host function at a guest address, or null.
  PPCFunc* GetFunction(uint32_t guest_address) const;

  struct TableInfo {
    uint32_t code_base;
    uint32_t code_size;
    uint32_t table_address;  // guest address of the lookup table
  };
  std::vector<TableInfo> tables() const;

  bool InitializeFunctionTableImpl(uint32_t code_base, uint32_t code_size, uint32_t image_base,
                                   uint32_t image_size, bool flag);

 private:
  const TableInfo* FindTable(uint32_t guest_address) const;
  static constexpr size_t kMaxTables = 64;
  memory::Memory* memory_;
  mutable std::mutex mutex_;
  // Append-only, so lookups read it without a lock: an entry is complete before count_ covers it.
  TableInfo tables_[kMaxTables] = {};
  std::atomic<size_t> count_{0};
};

// The host function bound at a guest address in the current runtime's tables, or null when nothing
// is registered there.
PPCFunc* ResolveIndirectFunction(uint32_t guest_address);

// The dispatcher ResolveIndirectFunction consults (set by the runtime while it exists).
void SetActiveDispatcher(FunctionDispatcher* dispatcher);
FunctionDispatcher* active_dispatcher();

}  // namespace rex::runtime
