// Compile-time checks of the function list against the addresses the managed runtime puts into
// class tables: both must name the same function at the same address.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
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

// Whether no two entries share the value `of` gives: the values sorted once and neighbours
// compared (comparing every pair of the list takes more steps than a compiler allows one
// constant expression).
template <typename T, typename Of>
constexpr bool AllDistinct(Of of) {
  std::array<T, std::size(kEntries)> values{};
  for (size_t i = 0; i < values.size(); ++i) values[i] = of(kEntries[i]);
  std::sort(values.begin(), values.end());
  return std::adjacent_find(values.begin(), values.end()) == values.end();
}

constexpr bool WellFormed() {
  namespace m = managed::entries;
  for (const scripting::NamedFunction& e : kEntries) {
    if (e.address % 4 != 0) return false;
    // The first 0x100 bytes are data (the table word) and the runtime's return address.
    if (e.address < m::kCodeBase + 0x100 || e.address >= m::kCodeBase + m::kCodeSize) return false;
  }
  return AllDistinct<uint32_t>([](const scripting::NamedFunction& e) { return e.address; }) &&
         AllDistinct<std::string_view>(
             [](const scripting::NamedFunction& e) { return std::string_view(e.name); });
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
