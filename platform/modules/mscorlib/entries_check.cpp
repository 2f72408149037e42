// Compile-time checks of the function list against the addresses the managed runtime puts into
// class tables: both must name the same function at the same address.
#include <cstdint>
#include <string_view>

#include "player/managed/mscorlib_entries.h"

namespace {

struct Entry {
  uint32_t address;
  std::string_view name;
};

#define FN_METHOD(a, fn, name) Entry{0x##a##u, name},
#define FN_RAW(a, fn, name) Entry{0x##a##u, name},
#define FN_PATCHED(a, fn, name, patch) Entry{0x##a##u, name},
#define FN_TWIN(a, fn, name) Entry{0x##a##u, name},
#define FN_REPLACED(a, fn, name) Entry{0x##a##u, name},
#define FN_STUB(a, slot, symbol) Entry{0x##a##u, symbol},
#define FN_PATCHED_STUB(a, slot, symbol, patch) Entry{0x##a##u, symbol},
constexpr Entry kEntries[] = {
#include "functions.inc"
};
#undef FN_METHOD
#undef FN_RAW
#undef FN_PATCHED
#undef FN_TWIN
#undef FN_REPLACED
#undef FN_STUB
#undef FN_PATCHED_STUB

constexpr uint32_t AddressOf(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (e.name == name) return e.address;
  }
  return 0;
}

constexpr bool WellFormed() {
  namespace m = managed::entries;
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    const Entry& e = kEntries[i];
    if (e.address % 4 != 0) return false;
    // The first 0x100 bytes are data (the table word) and the runtime's return address.
    if (e.address < m::kCodeBase + 0x100 || e.address >= m::kCodeBase + m::kCodeSize) return false;
    for (size_t j = i + 1; j < std::size(kEntries); ++j) {
      if (kEntries[j].address == e.address || kEntries[j].name == e.name) return false;
    }
  }
  return true;
}

namespace m = managed::entries;
static_assert(WellFormed(), "function list: addresses unique, aligned and inside the code range");
static_assert(AddressOf("System.Object::.ctor") == m::kObjectCtor);
static_assert(AddressOf("System.Object::ToString") == m::kObjectToString);
static_assert(AddressOf("System.Object::GetHashCode") == m::kObjectGetHashCode);
static_assert(AddressOf("System.Object::Finalize") == m::kObjectFinalize);
static_assert(AddressOf("System.Object::Equals") == m::kObjectEquals);
static_assert(AddressOf("System.String::ToString") == m::kStringToString);
static_assert(AddressOf("System.String::GetHashCode") == m::kStringGetHashCode);
static_assert(AddressOf("System.String::Equals(object)") == m::kStringEquals);
static_assert(AddressOf("Mono.Runtime::BoxedToString") == m::kPrimitiveToString);
static_assert(AddressOf("Mono.Runtime::BoxedGetHashCode") == m::kPrimitiveGetHashCode);
static_assert(AddressOf("Mono.Runtime::BoxedEquals") == m::kPrimitiveEquals);
static_assert(AddressOf("System.Exception::ToString") == m::kExceptionToString);
static_assert(AddressOf("System.Delegate::Equals") == m::kDelegateEquals);
static_assert(AddressOf("System.Delegate::GetHashCode") == m::kDelegateGetHashCode);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::MoveNext") ==
              m::kHashtableEnumeratorMoveNext);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::get_Current") ==
              m::kHashtableEnumeratorGetCurrent);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::Reset") ==
              m::kHashtableEnumeratorReset);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::get_Key") ==
              m::kHashtableEnumeratorGetKey);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::get_Value") ==
              m::kHashtableEnumeratorGetValue);
static_assert(AddressOf("System.Collections.Hashtable+HashtableEnumerator::get_Entry") ==
              m::kHashtableEnumeratorGetEntry);

}  // namespace
