// The matrix and 4-vector arithmetic the water's reflections and the mesh merging use: the zero
// matrix, the product, the inverse and the transpose, elements by index (row + 4 x column), the
// matrix times a 4-vector, a transform's world-to-local matrix and the 4-vector dot product.
#include <cmath>
#include <utility>

#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {

engine::Mat4 Zero() {
  engine::Mat4 z;
  for (auto& row : z.m) {
    for (float& v : row) v = 0.0f;
  }
  return z;
}

engine::Mat4 Product(const engine::Mat4& a, const engine::Mat4& b) {
  engine::Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

// By elimination with partial pivoting, worked in double; a singular matrix gives the zero
// matrix.
engine::Mat4 Inverted(const engine::Mat4& a) {
  double w[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a.m[i][j];
      w[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(w[r][c]) > std::fabs(w[pivot][c])) pivot = r;
    }
    if (w[pivot][c] == 0.0) return Zero();
    if (pivot != c) std::swap(w[pivot], w[c]);
    const double d = w[c][c];
    for (double& v : w[c]) v /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double k = w[r][c];
      for (int j = 0; j < 8; ++j) w[r][j] -= k * w[c][j];
    }
  }
  engine::Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(w[i][j + 4]);
  }
  return r;
}

// The element of the index as (row, column); another index raises the index exception.
std::pair<size_t, size_t> ElementAt(int32_t index) {
  if (index < 0 || index > 15) managed::ThrowIndexOutOfRange();
  return {static_cast<size_t>(index % 4), static_cast<size_t>(index / 4)};
}

}  // namespace

Matrix4x4 Matrix4x4_get_zero(Frame&) { return ToGuest(Zero()); }

Matrix4x4 Matrix4x4_op_Multiply(Frame&, Matrix4x4 a, Matrix4x4 b) {
  return ToGuest(Product(FromGuest(a), FromGuest(b)));
}

Vector4 Matrix4x4_op_MultiplyVector4(Frame&, Matrix4x4 m, Vector4 v) {
  const engine::Mat4 a = FromGuest(m);
  const engine::Vec4 u = FromGuest(v);
  float out[4];
  for (int r = 0; r < 4; ++r) {
    out[r] = a.m[r][0] * u.x + a.m[r][1] * u.y + a.m[r][2] * u.z + a.m[r][3] * u.w;
  }
  return ToGuest(engine::Vec4{out[0], out[1], out[2], out[3]});
}

Matrix4x4 Matrix4x4_Inverse(Frame&, Matrix4x4 m) { return ToGuest(Inverted(FromGuest(m))); }

Matrix4x4 Matrix4x4_Transpose(Frame&, Matrix4x4 m) {
  const engine::Mat4 a = FromGuest(m);
  engine::Mat4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
  }
  return ToGuest(r);
}

float Matrix4x4_get_Item(Frame&, uint32_t self, int32_t index) {
  if (!self) managed::ThrowNullReference();
  const auto [row, column] = ElementAt(index);
  return FromGuest(script::abi::ReadValue<Matrix4x4>(self)).m[row][column];
}

void Matrix4x4_set_Item(Frame&, uint32_t self, int32_t index, float value) {
  if (!self) managed::ThrowNullReference();
  const auto [row, column] = ElementAt(index);
  engine::Mat4 m = FromGuest(script::abi::ReadValue<Matrix4x4>(self));
  m.m[row][column] = value;
  script::abi::WriteValue(self, ToGuest(m));
}

Matrix4x4 Transform_get_worldToLocalMatrix(Frame&, uint32_t self) {
  return ToGuest(Inverted(Current().scene().LocalToWorld(&NeedTransform(self))));
}

float Vector4_Dot(Frame&, Vector4 a, Vector4 b) {
  const engine::Vec4 u = FromGuest(a), v = FromGuest(b);
  return u.x * v.x + u.y * v.y + u.z * v.z + u.w * v.w;
}
