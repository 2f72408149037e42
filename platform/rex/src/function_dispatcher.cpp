#include "rex/runtime/function_dispatcher.h"

#include <cstring>

#include "rex/logging.h"
#include "rex/memory.h"

namespace rex::runtime {

namespace {
std::atomic<FunctionDispatcher*> g_active_dispatcher{nullptr};
}

FunctionDispatcher::FunctionDispatcher(memory::Memory* memory) : memory_(memory) {}

FunctionDispatcher::~FunctionDispatcher() {
  FunctionDispatcher* self = this;
  g_active_dispatcher.compare_exchange_strong(self, nullptr);
}

// The exported InitializeFunctionTable is a fixed assembly prologue that continues here.
bool FunctionDispatcher::InitializeFunctionTableImpl(uint32_t code_base, uint32_t code_size,
                                                     uint32_t image_base, uint32_t image_size,
                                                     bool flag) {
  if (code_size == 0 || code_size % 4 != 0) return false;
  uint64_t table_address = uint64_t{image_base} + image_size;
  uint64_t table_size = uint64_t{code_size} * 2;
  if (table_address + table_size > memory::kGuestSpaceSize) return false;
  auto address = static_cast<uint32_t>(table_address);
  memory::Heap* heap = memory_->LookupHeap(address);
  if (!heap || !heap->AllocFixed(address, static_cast<uint32_t>(table_size))) {
    REX_CORE_ERROR("Function table for code {:08X}+{:08X} cannot be placed at {:08X}", code_base,
                   code_size, address);
    return false;
  }
  if (flag) std::memset(memory_->TranslateVirtual(address), 0, table_size);

  std::lock_guard lock(mutex_);
  size_t count = count_.load(std::memory_order_relaxed);
  for (size_t i = 0; i < count; ++i) {
    if (tables_[i].code_base == code_base && tables_[i].code_size == code_size) {
      tables_[i].table_address = address;  // re-initialised: the new table replaces the old one
      return true;
    }
  }
  if (count == kMaxTables) return false;
  tables_[count] = {code_base, code_size, address};
  count_.store(count + 1, std::memory_order_release);
  return true;
}

const FunctionDispatcher::TableInfo* FunctionDispatcher::FindTable(uint32_t guest_address) const {
  size_t count = count_.load(std::memory_order_acquire);
  for (size_t i = 0; i < count; ++i) {
    const TableInfo& t = tables_[i];
    if (guest_address - t.code_base < t.code_size) return &t;
  }
  return nullptr;
}

bool FunctionDispatcher::SetFunction(uint32_t guest_address, PPCFunc* host) {
  const TableInfo* t = FindTable(guest_address);
  if (!t || (guest_address - t->code_base) % 4 != 0) return false;
  uint32_t slot = t->table_address + (guest_address - t->code_base) * 2;
  auto value = reinterpret_cast<uint64_t>(host);
  std::memcpy(memory_->TranslateVirtual(slot), &value, sizeof(value));
  return true;
}

size_t FunctionDispatcher::SetFunctions(const PPCFuncMapping* table) {
  size_t bound = 0;
  for (; table && (table->guest != 0 || table->host != nullptr); ++table) {
    if (SetFunction(table->guest, table->host)) {
      ++bound;
    } else {
      REX_CORE_WARN("No function table holds guest address {:08X}", table->guest);
    }
  }
  return bound;
}

PPCFunc* FunctionDispatcher::GetFunction(uint32_t guest_address) const {
  const TableInfo* t = FindTable(guest_address);
  if (!t || (guest_address - t->code_base) % 4 != 0) return nullptr;
  uint64_t value;
  std::memcpy(&value, memory_->TranslateVirtual(t->table_address + (guest_address - t->code_base) * 2),
              sizeof(value));
  return reinterpret_cast<PPCFunc*>(value);
}

std::vector<FunctionDispatcher::TableInfo> FunctionDispatcher::tables() const {
  size_t count = count_.load(std::memory_order_acquire);
  return {tables_, tables_ + count};
}

PPCFunc* ResolveIndirectFunction(uint32_t guest_address) {
  FunctionDispatcher* d = g_active_dispatcher.load(std::memory_order_acquire);
  return d ? d->GetFunction(guest_address) : nullptr;
}

void SetActiveDispatcher(FunctionDispatcher* dispatcher) {
  g_active_dispatcher.store(dispatcher, std::memory_order_release);
}

FunctionDispatcher* active_dispatcher() { return g_active_dispatcher.load(std::memory_order_acquire); }

}  // namespace rex::runtime
