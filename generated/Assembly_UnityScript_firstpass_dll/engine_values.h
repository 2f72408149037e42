// The engine's value types the first-pass library holds that the shared value types do not have
// yet: the ray of the cameras' point-to-ray operations, the transform matrix and the key of an
// animation curve, as the engine lays them out in guest memory.
#pragma once

#include "library.h"

// UnityEngine.Ray: an origin and a direction.
struct Ray {
  Vector3 origin;     // 0x00
  Vector3 direction;  // 0x0C
};
GUEST_FIELD(Ray, direction, 0x0C);
GUEST_SIZE(Ray, 24);

// UnityEngine.Matrix4x4: sixteen floats, column after column (m00, m10, m20, m30, m01, ...).
struct Matrix4x4 {
  be<float> m[16];
};
GUEST_SIZE(Matrix4x4, 64);

// UnityEngine.Keyframe: a key of an animation curve (time, value and the two tangents).
struct Keyframe {
  be<float> time;        // 0x00
  be<float> value;       // 0x04
  be<float> inTangent;   // 0x08
  be<float> outTangent;  // 0x0C
};
GUEST_SIZE(Keyframe, 16);
