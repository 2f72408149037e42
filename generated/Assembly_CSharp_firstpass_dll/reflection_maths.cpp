// The reflection maths, one implementation for both owners' methods (reflection_maths.h). Each
// product or quotient is worked in double and rounded to single where it is stored or handed on.
#include "reflection_maths.h"

#include "engine_stubs.h"
#include "reflection_stubs.h"
#include "screen_filter_helpers.h"

namespace reflection {

using script::ToSingle;
using script::Widen;

// Works out what a planar reflection needs: the mirror matrix across a plane, that plane in a
// camera's coordinates, and a projection clipped at it. CameraClipPlane returns the form
// ObliqueClipProjection takes as `clip`, and the latter picks its corner through the owner's sign
// function. The constants come from the block the caller passes, and matrices are changed in
// place, element (row, column) at index row + 4 * column.
float SignOf(Frame& f, uint32_t constants, float value) {
  if (value > SlotFloat(f, constants + kSignUpper)) return SlotFloat(f, constants + kSignPositive);
  if (value < SlotFloat(f, constants + kSignLower)) return SlotFloat(f, constants + kSignNegative);
  return SlotFloat(f, constants + kSignNeutral);
}

Vector4 CameraClipPlane(Frame& f, uint32_t camera, Vector3 point, Vector3 normal, float side,
                        float offset) {
  const Vector3 shifted =
      stub::Vector3_op_Addition(f, point, stub::Vector3_op_MultiplyVectorFloat(f, normal, offset));
  const uint32_t view = f.AllocValue(stub::Camera_get_worldToCameraMatrix(f, camera));
  const Vector3 p = stub::Matrix4x4_MultiplyPoint(f, view, shifted);
  const uint32_t turned = f.AllocValue(stub::Matrix4x4_MultiplyVector(f, view, normal));
  // The side is applied before w is computed, so the opposite side negates all four components:
  // the same plane, facing the other way.
  const Vector3 n =
      stub::Vector3_op_MultiplyVectorFloat(f, stub::Vector3_get_normalized(f, turned), side);
  return FilterVector(f, n.x, n.y, n.z, ToSingle(-Widen(stub::Vector3_Dot(f, p, n))));
}

void ObliqueClipProjection(Frame& f, uint32_t constants, uint32_t matrix, Vector4 clip,
                           float (*sign_of)(Frame&, float)) {
  // Must be taken before the loop below overwrites the third row.
  const Matrix4x4 inverse = stub::Matrix4x4_Inverse(f, *gref<Matrix4x4>(matrix));
  const float sx = sign_of(f, clip.x);
  const float sy = sign_of(f, clip.y);
  const Vector4 corner = FilterVector(f, sx, sy, SlotFloat(f, constants + kCornerZ),
                                      SlotFloat(f, constants + kCornerW));
  const Vector4 q = stub::Matrix4x4_op_MultiplyVector4(f, inverse, corner);
  // Multiples of a plane describe the same plane, but the scale changes the third row; this one
  // makes the scaled plane's dot product with q equal the numerator.
  const float scale = ToSingle(Widen(SlotFloat(f, constants + kScaleNumerator)) /
                               Widen(stub::Vector4_Dot(f, clip, q)));
  const Vector4 c = stub::Vector4_op_Multiply(f, clip, scale);
  // The third row becomes c minus the fourth row.
  const float row[4] = {c.x, c.y, c.z, c.w};
  for (int32_t column = 0; column < 4; ++column) {
    // Indices 2, 6, 10 and 14; the fourth row, one further on, is only read.
    const int32_t third = 2 + 4 * column;
    const float fourth = stub::Matrix4x4_get_Item(f, matrix, third + 1);
    stub::Matrix4x4_set_Item(f, matrix, third, ToSingle(Widen(row[column]) - Widen(fourth)));
  }
}

void MirrorMatrix(Frame& f, uint32_t constants, uint32_t matrix, Vector4 plane) {
  const uint32_t at = f.AllocValue(plane);
  const double p[4] = {Widen(stub::Vector4_get_Item(f, at, 0)), Widen(stub::Vector4_get_Item(f, at, 1)),
                       Widen(stub::Vector4_get_Item(f, at, 2)), Widen(stub::Vector4_get_Item(f, at, 3))};
  auto k = [&](uint32_t i) { return Widen(SlotFloat(f, constants + kMirrorFirst + i)); };
  // The constants' places: diagonal bases 0-2, diagonal factors 3-5, off-diagonal factors 6-11
  // (e01 e02 e10 e12 e20 e21), translation factors 12-14, fourth-row values 15-18.
  const uint32_t off_diagonal[3][3] = {{0, 6, 7}, {8, 0, 9}, {10, 11, 0}};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      // The plane's normal must have unit length for a true mirror. With base 1 and factor 2,
      // normal (0, 1, 0) gives the diagonal 1, -1, 1.
      const double v = r == c ? k(r) - k(3 + r) * p[r] * p[r]
                              : k(off_diagonal[r][c]) * p[r] * p[c];
      stub::Matrix4x4_set_Item(f, matrix, r + 4 * c, ToSingle(v));
    }
    // With factor -2, the plane y = 3, held as (0, 1, 0, -3), gives 6, so y becomes 6 - y.
    stub::Matrix4x4_set_Item(f, matrix, r + 12, ToSingle(k(12 + r) * p[3] * p[r]));
  }
  for (int32_t c = 0; c < 4; ++c) {
    stub::Matrix4x4_set_Item(f, matrix, 3 + 4 * c, ToSingle(k(15 + c)));
  }
}

}  // namespace reflection
