// Cases of the compile-time checks of a script library's function list and of its typed calls.
// tests/CMakeLists.txt compiles this source once per case macro and expects the compiler's
// message of that case; with no case macro it must compile.
#include "ZandrelRecomp_pch.h"

struct Probe {
  Object header;
  be<int32_t> value;
};

inline constexpr script::Library kChecked{
    .name = "checked",
    .image = {.code_base = 0x89910000, .code_size = 0x20000, .image_base = 0x89900000,
              .image_size = 0x40000},
    .table = 0x89901000,
#if defined(LIST_TABLE_TOO_BIG)
    .table_slots = 0x4000,
#else
    .table_slots = 0x400,
#endif
    .stub_base = 0x89920000};

#define FN_LIBRARY kChecked
#define FN_FRAGMENT "list_checks.functions.inc"
#include "script/fragment.h"

#if defined(LIST_DEFINITION_MISMATCH)
// Not the signature its line declares.
int32_t Probe_Get(Frame& f, gref<Probe> self, int32_t extra) { return self->value + extra; }
#else
int32_t Probe_Get(Frame& f, gref<Probe> self) { return self->value; }
#endif

#if defined(LIST_ADDRESS_TWICE)
int32_t Probe_Again(Frame& f, gref<Probe> self) { return self->value; }
#endif
#if defined(LIST_ADDRESS_OUTSIDE_CODE)
int32_t Probe_Outside(Frame& f, gref<Probe> self) { return self->value; }
#endif

void CallTheProbe(Frame& f, gref<Probe> probe);
void CallTheProbe(Frame& f, gref<Probe> probe) {
#if defined(LIST_FLOAT_FOR_INTEGER)
  stub::Probe_Set(f, probe, 1.5f);  // a float where the target takes an integer
#elif defined(LIST_MISSING_ARGUMENT)
  stub::Probe_Set(f, probe);
#else
  stub::Probe_Set(f, probe, 2);
  fn::Probe_Get(f, probe);
#endif
}

namespace {
#define ZANDREL_LIBRARY kChecked
#define ZANDREL_CHECKED_LIST "list_checks.functions.inc"
#include "script/function_list_check_run.h"
}  // namespace
