// The reflection maths of the reflecting water: the sign function, a camera's clip plane from a
// surface plane, the oblique near-plane projection and the mirror matrix across a plane. The
// reflect-refract surface and the plane reflection renderer each carry them as methods of their
// own, with constants of their own (a block of module slots in this order) and their own forms of
// taking the matrices; both forms run this one implementation.
#pragma once

#include "library.h"

namespace reflection {

// The offsets of the constants in a class's block of slots.
enum ConstantSlot : uint32_t {
  kSignUpper = 0,  // the sign's zero point: above the upper constant positive,
  kSignLower,      // below the lower one negative,
  kSignPositive,
  kSignNegative,
  kSignNeutral,    // else (and for not a number) neutral
  kCornerZ,        // the clip-space corner's third and fourth coordinates
  kCornerW,
  kScaleNumerator,
  kMirrorFirst,    // a0 a1 a2, b0 b1 b2, e01 e02 e10 e12 e20 e21, t0 t1 t2, z0 z1 z2 z3
  kConstantCount = kMirrorFirst + 19,
};

// The sign of the value by the constants at the block `constants`.
float SignOf(Frame& f, uint32_t constants, float value);
// The plane (point, normal), shifted by `offset` along its normal, in the camera's coordinates,
// its normal turned by the side sign.
Vector4 CameraClipPlane(Frame& f, uint32_t camera, Vector3 point, Vector3 normal, float side,
                        float offset);
// The projection matrix at `matrix` (a guest address) changed so that its near plane is the clip
// plane; `sign_of` is the owner's own sign function.
void ObliqueClipProjection(Frame& f, uint32_t constants, uint32_t matrix, Vector4 clip,
                           float (*sign_of)(Frame&, float));
// The matrix at `matrix` (a guest address) overwritten with the mirror transform across the plane.
void MirrorMatrix(Frame& f, uint32_t constants, uint32_t matrix, Vector4 plane);

}  // namespace reflection
