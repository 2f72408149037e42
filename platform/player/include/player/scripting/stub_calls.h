// The record of calls through module call stubs, for tests: while it is switched on, every call a
// module makes through one of its call stubs is written down in call order (a call made from
// inside another one comes after it), with the module, the table slot, the stub's symbol, the
// return address the caller set, the arguments as the registers carried them and the result.
//
//   scripting::StartStubCallRecord();
//   script().Call(fn::MeshSwapper_MeshSwapSet, swapper, 0.5f);
//   for (const scripting::StubCall& c : scripting::StopStubCallRecord()) ...
//
// It is off by default; while it is off a stub pays one test of a flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/managed/api.h"

namespace scripting {

// One argument or result as its register held it: an integer register's whole word (integers and
// references in its low 32 bits; the address of the copy for a value type of more than 8 bytes,
// the packed bytes for a smaller one) or a float register's double.
struct StubValue {
  bool is_float = false;
  uint64_t bits = 0;    // an integer register
  double number = 0.0;  // a float register

  uint32_t word() const { return static_cast<uint32_t>(bits); }
  bool operator==(const StubValue&) const = default;
};

struct StubCall {
  std::string module;           // the calling module, by its kernel name ("assembly-csharp.dll.xex")
  uint32_t slot = 0;            // the slot of the module's table the stub calls through
  std::string symbol;           // the slot's symbol
  uint32_t return_address = 0;  // LR as the caller set it
  std::vector<StubValue> arguments;  // in the order of the target's parameters
  bool returned = false;        // false while the call runs, and when it raised
  bool has_result = false;      // the target returns a value
  StubValue result;
};

// Whether calls are being recorded (read by every stub body).
MANAGED_API extern std::atomic<bool> g_stub_call_record_on;

// Clears the record and switches recording on.
MANAGED_API void StartStubCallRecord();
// Switches recording off and returns what was recorded.
MANAGED_API std::vector<StubCall> StopStubCallRecord();
// What is recorded so far (recording goes on).
MANAGED_API std::vector<StubCall> StubCallRecord();

// How the record names the module of a table and the symbol of a slot (the scripting runtime
// sets it when it starts).
using SlotDescriber = bool (*)(uint32_t table, uint32_t slot, std::string* module,
                               std::string* symbol);
void SetStubCallSlotDescriber(SlotDescriber describer);

// For the stub bodies: the start of a call through a slot of the table at `table` (a token for
// its return), and its return.
MANAGED_API size_t RecordStubCallStart(uint32_t table, uint32_t slot, uint32_t return_address,
                                       const StubValue* arguments, size_t argument_count);
MANAGED_API void RecordStubCallReturn(size_t call, const StubValue* result);

}  // namespace scripting
