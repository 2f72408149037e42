// Guest memory with the console image's range committed and a function table for its code range,
// the runtime's active dispatcher while the object lives (tests of console functions and hooks
// that run without a whole runtime).
#pragma once

#include <cstdint>

#include "rex/memory.h"
#include "rex/ppc.h"
#include "rex/runtime/function_dispatcher.h"

namespace testing_support {

class ConsoleMemory {
 public:
  // `functions`: the table to register (zero-terminated); null registers nothing.
  explicit ConsoleMemory(const rex::PPCFuncMapping* functions = nullptr);
  ~ConsoleMemory();
  ConsoleMemory(const ConsoleMemory&) = delete;
  ConsoleMemory& operator=(const ConsoleMemory&) = delete;

  // Whether the memory and the table could be set up.
  bool ok() const { return ok_; }
  uint8_t* base() const { return memory_.virtual_membase(); }
  rex::memory::Memory& memory() { return memory_; }
  rex::runtime::FunctionDispatcher& dispatcher() { return dispatcher_; }

 private:
  rex::memory::Memory memory_;
  rex::runtime::FunctionDispatcher dispatcher_{&memory_};
  bool ok_ = false;
};

}  // namespace testing_support
