#include "player/scripting/stub_calls.h"

#include <mutex>
#include <utility>

namespace scripting {

std::atomic<bool> g_stub_call_record_on{false};

namespace {

// Names the module and the symbol of a slot; set by the scripting runtime when it starts (the
// record itself needs nothing else of it).
SlotDescriber g_describer = nullptr;

struct Record {
  std::mutex mutex;
  std::vector<StubCall> calls;
  uint32_t generation = 0;  // raised by every start, so that a call from before it is not matched
};

Record& TheRecord() {
  static Record record;
  return record;
}

}  // namespace

void SetStubCallSlotDescriber(SlotDescriber describer) { g_describer = describer; }

void StartStubCallRecord() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
  ++r.generation;
  g_stub_call_record_on.store(true, std::memory_order_relaxed);
}

std::vector<StubCall> StopStubCallRecord() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  g_stub_call_record_on.store(false, std::memory_order_relaxed);
  return std::exchange(r.calls, {});
}

std::vector<StubCall> StubCallRecord() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  return r.calls;
}

size_t RecordStubCallStart(uint32_t table, uint32_t slot, uint32_t return_address,
                           const StubValue* arguments, size_t argument_count) {
  StubCall call;
  if (SlotDescriber describe = g_describer) describe(table, slot, &call.module, &call.symbol);
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  call.slot = slot;
  call.return_address = return_address;
  call.arguments.assign(arguments, arguments + argument_count);
  r.calls.push_back(std::move(call));
  return (size_t{r.generation} << 32) | (r.calls.size() - 1);
}

void RecordStubCallReturn(size_t call, const StubValue* result) {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  // A record started again while the call ran keeps nothing of it.
  const size_t index = call & 0xFFFFFFFFu;
  if ((call >> 32) != r.generation || index >= r.calls.size()) return;
  StubCall& c = r.calls[index];
  c.returned = true;
  if (result) {
    c.has_result = true;
    c.result = *result;
  }
}

}  // namespace scripting
