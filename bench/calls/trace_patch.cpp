// A patch of the visibility trace's shape, written for the benchmark alone: bound over
// Adder.AddTraced, it writes a line with the arguments while the trace switch is on and runs the
// kept body. With the switch off (it is read once per process) it costs one test more than the
// unpatched call, which script_call_bench measures beside it.
#include "adder.h"
#include "patch_support.h"

ZANDREL_PATCHES_FOR(kBenchCalls);

void sub_89C10180(PPCContext& ctx, uint8_t* base) {
  using namespace zandrel;
  if (patch::VisibilityTraceOn()) {
    ZANDREL_LOG_INFO("ZAND_BENCH add a={} b={}", patch::Low32(ctx.r3), patch::Low32(ctx.r4));
  }
  __imp__sub_89C10180(ctx, base);
}
