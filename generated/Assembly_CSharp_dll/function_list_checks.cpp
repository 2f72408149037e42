// Compile-time checks of the function list: every call stub sits at the address its slot gives
// (ZandrelRecomp_pch.h), except the two stubs whose addresses the original fixes.
#include "ZandrelRecomp_pch.h"

namespace {

constexpr bool StubAddressMatches(uint32_t address, uint32_t slot) {
  return address == StubAddress(slot) || address == 0x8810E844u || address == 0x8810F28Cu;
}

#define FN_METHOD(a, fn, name, ...)
#define FN_PATCHED(a, fn, name, patch, ...)
#define FN_TWIN(a, fn, name)
#define FN_REPLACED(a, fn, name, host)
#define FN_STUB_IN(a, slot, symbol, ...) \
  static_assert(StubAddressMatches(0x##a##u, slot), "stub " #a " is not at its slot's address");
#define FN_RAW(a, fn, name)
#define FN_SLOT_AT(slot, symbol, ...) static_assert((slot) >= 0x180 && (slot) < 0x400, "slot " #slot);
#include "functions.inc"
#include "script/function_list_end.h"

}  // namespace
