#include "rex/runtime/function_dispatcher.h"

#include <cstring>

#include "rex/logging.h"
#include "rex/memory.h"

namespace rex::runtime {

// A code range and its table. Immutable once published. A byte map stands for a page in which
// several ranges answer: it has no code range of its own (code_size 0) and names, for each byte
// of the page, the range that answers for it (or null).
struct FunctionDispatcher::Range {
  uint32_t code_base = 0;
  uint32_t code_size = 0;
  uint32_t table_address = 0;
  uint8_t* slots = nullptr;            // host address of the table's first slot
  bool atomic_slots = false;           // slots are 8-byte aligned: read and written atomically
  const Range* const* bytes = nullptr; // byte map: 64 KiB entries

  bool Holds(uint32_t address) const { return address - code_base < code_size; }
};

namespace {

constexpr uintptr_t kRangeTag = 1;
constexpr uint32_t kPageMask = (1u << FunctionDispatcher::kPageShift) - 1;

std::atomic<FunctionDispatcher*> g_active_dispatcher{nullptr};
const FunctionDispatcher::Directory g_empty_directory;

PPCFunc* LoadSlot(const uint8_t* slot, bool atomic) {
  uint64_t value;
  if (atomic) {
    value = __atomic_load_n(reinterpret_cast<const uint64_t*>(slot), __ATOMIC_RELAXED);
  } else {
    std::memcpy(&value, slot, sizeof(value));
  }
  return reinterpret_cast<PPCFunc*>(value);
}

void StoreSlot(uint8_t* slot, PPCFunc* host, bool atomic) {
  const auto value = reinterpret_cast<uint64_t>(host);
  if (atomic) {
    __atomic_store_n(reinterpret_cast<uint64_t*>(slot), value, __ATOMIC_RELAXED);
  } else {
    std::memcpy(slot, &value, sizeof(value));
  }
}

// The range a tagged page word names for an address (a byte map names one per byte), or null.
const FunctionDispatcher::Range* RangeOf(uintptr_t word, uint32_t address) {
  const auto* range = reinterpret_cast<const FunctionDispatcher::Range*>(word & ~kRangeTag);
  return range->bytes ? range->bytes[address & kPageMask] : range;
}

// The range that answers for an address (and, through `page_slots`, the slot of the first byte
// of a page that lies wholly inside an aligned range), or null.
struct Found {
  const FunctionDispatcher::Range* range = nullptr;
  uint8_t* page_slots = nullptr;
};

Found Find(const FunctionDispatcher::Directory& directory, uint32_t address) {
  const uintptr_t word =
      directory.words[address >> FunctionDispatcher::kPageShift].load(std::memory_order_acquire);
  if ((word & kRangeTag) == 0) return {nullptr, reinterpret_cast<uint8_t*>(word)};
  return {RangeOf(word, address), nullptr};
}

}  // namespace

namespace detail {

std::atomic<const FunctionDispatcher::Directory*> g_active_directory{&g_empty_directory};

PPCFunc* LookupInRange(uint32_t guest_address, uintptr_t word) {
  const FunctionDispatcher::Range* range = RangeOf(word, guest_address);
  if (!range) return nullptr;
  const uint32_t offset = guest_address - range->code_base;
  if (offset >= range->code_size || offset % 4 != 0) return nullptr;
  return LoadSlot(range->slots + uint64_t{offset} * 2, range->atomic_slots);
}

}  // namespace detail

using detail::g_active_directory;

FunctionDispatcher::FunctionDispatcher(memory::Memory* memory)
    : memory_(memory), directory_(std::make_unique<Directory>()) {}

FunctionDispatcher::~FunctionDispatcher() {
  FunctionDispatcher* self = this;
  if (g_active_dispatcher.compare_exchange_strong(self, nullptr)) {
    g_active_directory.store(&g_empty_directory, std::memory_order_release);
  }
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

  std::lock_guard lock(mutex_);
  size_t index = 0;
  while (index < ranges_.size() &&
         (ranges_[index]->code_base != code_base || ranges_[index]->code_size != code_size)) {
    ++index;
  }
  if (index == kMaxTables) return false;
  memory::Heap* heap = memory_->LookupHeap(address);
  if (!heap || !heap->AllocFixed(address, static_cast<uint32_t>(table_size))) {
    REX_CORE_ERROR("Function table for code {:08X}+{:08X} cannot be placed at {:08X}", code_base,
                   code_size, address);
    return false;
  }
  // A heap never spans the high range's start, so the table is contiguous in host memory.
  uint8_t* slots = memory_->TranslateVirtual(address);
  if (flag) std::memset(slots, 0, table_size);

  auto range = std::make_unique<Range>();
  range->code_base = code_base;
  range->code_size = code_size;
  range->table_address = address;
  range->slots = slots;
  range->atomic_slots = reinterpret_cast<uintptr_t>(slots) % 8 == 0;
  if (index < ranges_.size()) {
    ranges_[index] = range.get();  // re-initialised: the new table replaces the old one
  } else {
    ranges_.push_back(range.get());
  }
  owned_ranges_.push_back(std::move(range));
  // Every page the range touches (a range may run past the top of the guest space and on from 0).
  const uint64_t pages = ((code_base & kPageMask) + uint64_t{code_size} - 1) / (kPageMask + 1) + 1;
  for (uint64_t n = 0; n < pages; ++n) {
    RebuildPage(static_cast<uint32_t>(((code_base >> kPageShift) + n) % kPageCount));
  }
  return true;
}

void FunctionDispatcher::RebuildPage(uint32_t page) {
  const uint32_t page_start = page << kPageShift;
  // The ranges that hold some byte of the page: those holding its first byte or starting in it.
  std::vector<const Range*> touching;
  for (const Range* r : ranges_) {
    if (r->Holds(page_start) || (r->code_base >> kPageShift) == page) touching.push_back(r);
  }

  // Which range answers for each byte: the first initialised that holds it. When one range
  // answers for every byte that has an answer, it stands for the page on its own.
  const Range* only = touching.empty() ? nullptr : touching.front();
  std::unique_ptr<const Range*[]> bytes;
  if (touching.size() > 1) {
    bytes = std::make_unique<const Range*[]>(kPageMask + 1);
    only = nullptr;
    bool several = false;
    for (uint32_t offset = 0; offset <= kPageMask; ++offset) {
      const Range* answer = nullptr;
      for (const Range* r : touching) {
        if (r->Holds(page_start + offset)) {
          answer = r;
          break;
        }
      }
      bytes[offset] = answer;
      if (answer && only && answer != only) several = true;
      if (answer && !only) only = answer;
    }
    if (!several) bytes.reset();
  }

  uintptr_t word = 0;
  if (bytes) {
    auto map = std::make_unique<Range>();
    map->bytes = bytes.get();
    word = reinterpret_cast<uintptr_t>(map.get()) | kRangeTag;
    owned_ranges_.push_back(std::move(map));
    byte_maps_.push_back(std::move(bytes));
  } else if (only) {
    const uint32_t offset = page_start - only->code_base;
    const bool whole_page = only->Holds(page_start) && uint64_t{offset} + kPageMask < only->code_size;
    if (whole_page && only->code_base % 4 == 0 && only->atomic_slots) {
      word = reinterpret_cast<uintptr_t>(only->slots + uint64_t{offset} * 2);
    } else {
      word = reinterpret_cast<uintptr_t>(only) | kRangeTag;
    }
  }
  directory_->words[page].store(word, std::memory_order_release);
}

bool FunctionDispatcher::SetFunction(uint32_t guest_address, PPCFunc* host) {
  const Found found = Find(*directory_, guest_address);
  if (found.page_slots) {
    if (guest_address & 3) return false;
    StoreSlot(found.page_slots + (guest_address & kPageMask) * 2, host, true);
    return true;
  }
  const Range* range = found.range;
  if (!range || !range->Holds(guest_address) || (guest_address - range->code_base) % 4 != 0) {
    return false;
  }
  StoreSlot(range->slots + uint64_t{guest_address - range->code_base} * 2, host,
            range->atomic_slots);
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
  return detail::Lookup(*directory_, guest_address);
}

std::vector<FunctionDispatcher::TableInfo> FunctionDispatcher::tables() const {
  std::lock_guard lock(mutex_);
  std::vector<TableInfo> out;
  for (const Range* r : ranges_) out.push_back({r->code_base, r->code_size, r->table_address});
  return out;
}

void SetActiveDispatcher(FunctionDispatcher* dispatcher) {
  g_active_dispatcher.store(dispatcher, std::memory_order_release);
  g_active_directory.store(dispatcher ? dispatcher->directory_.get() : &g_empty_directory,
                           std::memory_order_release);
}

FunctionDispatcher* active_dispatcher() { return g_active_dispatcher.load(std::memory_order_acquire); }

}  // namespace rex::runtime
