// A wrapper of the visibility trace, bound over Adder.AddTraced for the benchmark alone: the same
// call line (zand_visibility.h) and then the kept body, as every wrapper of the game library runs.
// With the switch off (it is read once per process) it costs one test more than the unwrapped
// call, which script_call_bench measures beside it.
#include "adder.h"
#include "patch_support.h"
#include "zand_visibility.h"

ZANDREL_PATCHES_FOR(kBenchCalls);

void sub_89C10180(PPCContext& ctx, uint8_t* base) {
  zandrel::visibility::Trace("AddTraced", ctx, base);
  __imp__sub_89C10180(ctx, base);
}
