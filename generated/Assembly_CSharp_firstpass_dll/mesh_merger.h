// MeshMerger: a static class whose MergeMeshes builds one new mesh from an array of merge
// records (one material's): every present record's whole vertex set, placed by its matrix, and
// the indices of its sub-mesh, as one triangle strip (the strips joined by repeated indices) or,
// when strips are not asked for or one record's strip is empty, as one triangle list. Five
// static helpers copy one vertex kind of a record each, through a shared write offset.
#pragma once

#include "library.h"
#include "mesh_merge_record.h"

struct MeshMerger {
  Object header;
};
GUEST_SIZE(MeshMerger, 0x08);

// One step of a loop over vertices, records or filters: the guest stack its calls take (their
// value copies and result buffers) comes back when the step ends, as the compiled loop reuses its
// slots, so a long loop does not run down the stack.
class LoopStep {
 public:
  explicit LoopStep(Frame& f) : ctx_(f.ctx()), r1_(ctx_.r1.u64) {}
  ~LoopStep() { ctx_.r1.u64 = r1_; }
  LoopStep(const LoopStep&) = delete;
  LoopStep& operator=(const LoopStep&) = delete;

 private:
  PPCContext& ctx_;
  uint64_t r1_;
};

#define FN_LIBRARY kAssemblyCSharpFirstpass
#define FN_FRAGMENT "mesh_merger.functions.inc"
#include "script/fragment.h"
