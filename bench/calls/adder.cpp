// Zandrel.Bench.Adder.
#include "adder.h"

// Adder::Add: the sum; the callee of every measured call.
int32_t Adder_Add(Frame& f, int32_t a, int32_t b) { return a + b; }

// Adder::AddTraced: the same sum, at an address a traced patch is bound over (trace_patch.cpp).
int32_t Adder_AddTraced(Frame& f, int32_t a, int32_t b) { return a + b; }

// Adder::AddThroughStub: Add through the library's stub of it.
int32_t Adder_AddThroughStub(Frame& f, int32_t a, int32_t b) { return stub::Adder_Add(f, a, b); }

// Adder::AddDirect: Add by its entry.
int32_t Adder_AddDirect(Frame& f, int32_t a, int32_t b) { return fn::Adder_Add(f, a, b); }

// Adder::AddToBox: the box's value plus b, read through the reference.
int32_t Adder_AddToBox(Frame& f, gref<AdderBox> box, int32_t b) { return box->value + b; }

// Adder::AddToBoxUnchecked: the same read through the reference's host address, untested.
int32_t Adder_AddToBoxUnchecked(Frame& f, gref<AdderBox> box, int32_t b) {
  return box.get()->value + b;
}
