// Runs the compile-time checks of a script library's function list (script/function_list_checks.h)
// inside an unnamed namespace, where every header the list names is included. Define
// ZANDREL_LIBRARY (the library's script::Library) and ZANDREL_CHECKED_LIST (the list's file,
// quoted) first, and script/function_list.h outside the namespace. No include guard: the module
// image includes it once.

constexpr const script::Library& kLibraryChecked = ZANDREL_LIBRARY;
static_assert(kLibraryChecked.TableFits(),
              "the global offset table does not fit before the code, or its stubs not in the code");

constexpr script::TableEntry kTableEntries[] = {
    {script::TableEntryKind::kBlock, 0, 0, ""},
#define FN_CHECK_ENTRIES
#include "script/function_list_expand.h"
#include ZANDREL_CHECKED_LIST
#include "script/function_list_end.h"
};

constexpr uint32_t kListedAddresses[] = {
    0,
#define FN_ADDRESS_ENTRIES
#include "script/function_list_expand.h"
#include ZANDREL_CHECKED_LIST
#include "script/function_list_end.h"
};

constexpr auto kSortedAddresses = script::SortedAddresses(kListedAddresses);
constexpr auto kTakenSlots =
    script::SortedTakenSlots<script::TakenSlotCount(kTableEntries)>(kTableEntries);

#define FN_CHECKS
#include "script/function_list_expand.h"
#include ZANDREL_CHECKED_LIST
#include "script/function_list_end.h"
