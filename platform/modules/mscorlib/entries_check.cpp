// Compile-time checks of the function list against the addresses the managed runtime puts into
// class tables: both must name the same function at the same address.
#include <cstdint>
#include <string_view>

#include "player/managed/mscorlib_entries.h"
#include "script/function_list.h"

namespace {

// Every function of the list by its listed name (the named-entries pass of the module image).
constexpr scripting::NamedFunction kEntries[] = {
#define FN_NAMED_ENTRIES
#include "script/function_list_expand.h"
#include "functions.inc"
#include "script/function_list_end.h"
};

constexpr uint32_t AddressOf(std::string_view name) {
  for (const scripting::NamedFunction& e : kEntries) {
    if (std::string_view(e.name) == name) return e.address;
  }
  return 0;
}

constexpr bool WellFormed() {
  namespace m = managed::entries;
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    const scripting::NamedFunction& e = kEntries[i];
    if (e.address % 4 != 0) return false;
    // The first 0x100 bytes are data (the table word) and the runtime's return address.
    if (e.address < m::kCodeBase + 0x100 || e.address >= m::kCodeBase + m::kCodeSize) return false;
    for (size_t j = i + 1; j < std::size(kEntries); ++j) {
      if (kEntries[j].address == e.address || std::string_view(kEntries[j].name) == e.name) {
        return false;
      }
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
