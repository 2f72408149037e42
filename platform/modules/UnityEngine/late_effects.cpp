// What the late script library's screen effects use beyond the other image effects: a vector of
// three as a vector of four.
#include "unity_engine.h"

// The fourth component is 0, as the engine's conversion gives it.
Vector4 Vector4_op_ImplicitVector3(Frame&, Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
