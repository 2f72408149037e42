// The engine's value types on the host side: vectors, rotations, colours, rectangles, boxes and
// 4x4 matrices, with the operations the transform hierarchy, the camera projection and the
// scripting interface's math (Vector3, Quaternion, Matrix4x4) need.
//
// Conventions are the engine's: a left-handed frame with y up and z forward; angles handed in or
// out are in degrees; Euler angles apply z, then x, then y; interpolations clamp their fraction to
// 0..1. A vector shorter than kNormalizeEpsilon normalises to the zero vector.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
// Below this length a vector has no direction: normalising it gives zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
// Two vectors closer than this (squared distance) are equal for the engine's == and !=.
inline constexpr float kVectorEqualitySqr = 9.99999944e-11f;

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // The unit vector of the same direction; zero for a vector shorter than kNormalizeEpsilon.
  Vec3 Normalized() const {
    const float m = Magnitude();
    return m > kNormalizeEpsilon ? *this / m : Vec3{};
  }
  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // The engine's approximate equality (the == and != of Vector3).
  static bool Approximately(Vec3 a, Vec3 b) { return (a - b).SqrMagnitude() < kVectorEqualitySqr; }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // The angle between two directions in degrees (0 when either is zero).
  static float Angle(Vec3 from, Vec3 to) {
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    return std::acos(std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRadToDeg;
  }
  // The part of v along n (zero for a zero n).
  static Vec3 Project(Vec3 v, Vec3 n) {
    const float sqr = Dot(n, n);
    if (sqr < 1e-15f) return {};
    return n * (Dot(v, n) / sqr);
  }
  static float MoveTowards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
  }
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float max_delta) {
    const Vec3 d = target - current;
    const float m = d.Magnitude();
    if (m <= max_delta || m == 0.0f) return target;
    return current + d / m * max_delta;
  }
  // Interpolates the direction along the arc and the length linearly; t is clamped to 0..1.
  static Vec3 Slerp(Vec3 a, Vec3 b, float t);
  // Turns `current` toward `target` by at most max_radians and moves its length toward the
  // target's by at most max_length.
  static Vec3 RotateTowards(Vec3 current, Vec3 target, float max_radians, float max_length);
  // Some unit vector at right angles to v (v not zero).
  static Vec3 Orthogonal(Vec3 v) {
    const Vec3 axis = std::fabs(v.x) > std::fabs(v.z) ? Vec3{-v.y, v.x, 0} : Vec3{0, -v.z, v.y};
    return axis.Normalized();
  }
};

// Rotates direction `from` (unit) toward `to` (unit) by `angle` radians about their common
// normal (or any normal when they are opposite).
inline Vec3 RotateDirection(Vec3 from, Vec3 to, float angle);

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(Vec4 a, Vec4 b) = default;
};

// A unit quaternion; the default is no rotation.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(Quat a, Quat b) = default;

  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Vec3 Rotate(Vec3 v) const {
    // v + 2w(q x v) + 2 q x (q x v)
    const Vec3 q{x, y, z};
    const Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
  }
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The same rotation scaled to unit length (no rotation for a zero quaternion).
  Quat Normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-20f) return {};
    return {x / m, y / m, z / m, w / m};
  }
  // Rotation by Euler angles in degrees, applied z, then x, then y (the engine's order).
  static Quat Euler(float ex, float ey, float ez) {
    constexpr float kHalfRad = 3.14159265358979f / 360.0f;
    auto axis = [](float angle, float ax, float ay, float az) {
      const float s = std::sin(angle), c = std::cos(angle);
      return Quat{ax * s, ay * s, az * s, c};
    };
    return axis(ey * kHalfRad, 0, 1, 0) * axis(ex * kHalfRad, 1, 0, 0) * axis(ez * kHalfRad, 0, 0, 1);
  }
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  // The Euler angles of the rotation (degrees, each in 0..360), such that Euler() of them gives
  // the rotation back.
  Vec3 EulerAngles() const;
  // A turn by `angle` degrees about `axis` (no rotation for a zero axis).
  static Quat AngleAxis(float angle, Vec3 axis);
  // The shortest turn that takes direction `from` to direction `to`.
  static Quat FromToRotation(Vec3 from, Vec3 to);
  // The rotation whose z axis points along `forward` and whose y axis lies in the plane of
  // `forward` and `up`; no rotation for a zero `forward`. Where `up` is along `forward`, the
  // shortest turn from the z axis to `forward`.
  static Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
  // Spherical interpolation along the shorter arc; t is clamped to 0..1.
  static Quat Slerp(Quat a, Quat b, float t);
};

// A 4x4 matrix, m[row][column], acting on column vectors (a point p goes to M * (p, 1)).
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Translation, then rotation, then scale, as a transform composes them.
  static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
  // The point with translation, rotation and scale applied (the projective row ignored).
  Vec3 MultiplyPoint3x4(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // The same with the projective division by the fourth row's result.
  Vec3 MultiplyPoint(Vec3 p) const {
    const Vec3 r = MultiplyPoint3x4(p);
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return w == 0.0f ? r : r / w;
  }
  Vec3 MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color a, Color b) = default;
  // Component by component (the engine's tint of one colour by another).
  friend Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(Rect a, Rect b) = default;
};

// An axis-aligned box: centre and half-size.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};
  Vec3 size() const { return extents * 2.0f; }
};

// --- Out-of-line parts (inline here: the module libraries link nothing of the player) ---

inline Vec3 RotateDirection(Vec3 from, Vec3 to, float angle) {
  Vec3 axis = Vec3::Cross(from, to);
  if (axis.SqrMagnitude() < 1e-12f) axis = Vec3::Orthogonal(from);
  const Vec3 n = axis.Normalized();
  // Rodrigues' rotation of `from` about n.
  const float c = std::cos(angle), s = std::sin(angle);
  return from * c + Vec3::Cross(n, from) * s + n * (Vec3::Dot(n, from) * (1.0f - c));
}

inline Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float ma = a.Magnitude(), mb = b.Magnitude();
  if (ma < kNormalizeEpsilon || mb < kNormalizeEpsilon) return Lerp(a, b, t);
  const Vec3 da = a / ma, db = b / mb;
  const float angle = std::acos(std::clamp(Dot(da, db), -1.0f, 1.0f));
  return RotateDirection(da, db, angle * t) * (ma + (mb - ma) * t);
}

inline Vec3 Vec3::RotateTowards(Vec3 current, Vec3 target, float max_radians, float max_length) {
  const float mc = current.Magnitude(), mt = target.Magnitude();
  if (mc < kNormalizeEpsilon || mt < kNormalizeEpsilon) {
    return MoveTowards(current, target, max_length);
  }
  const Vec3 dc = current / mc, dt = target / mt;
  const float angle = std::acos(std::clamp(Dot(dc, dt), -1.0f, 1.0f));
  const Vec3 direction = angle <= max_radians ? dt : RotateDirection(dc, dt, max_radians);
  return direction * MoveTowards(mc, mt, max_length);
}

inline Vec3 Quat::EulerAngles() const {
  // The rotation matrix's entries that Euler (y * x * z) makes recognisable, in double precision
  // so that a rotation close to straight up or down keeps its angles.
  const double qx = x, qy = y, qz = z, qw = w;
  const double m02 = 2 * (qx * qz + qw * qy), m22 = 1 - 2 * (qx * qx + qy * qy);
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m10 = 2 * (qx * qy + qw * qz), m11 = 1 - 2 * (qx * qx + qz * qz);
  const double m00 = 1 - 2 * (qy * qy + qz * qz), m20 = 2 * (qx * qz - qw * qy);
  const double cx = std::sqrt(m10 * m10 + m11 * m11);
  double ex = std::atan2(-m12, cx), ey = 0, ez = 0;
  if (cx > 1e-6) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: the y and z turns are one; all of it goes to y.
    ey = std::atan2(-m20, m00);
  }
  auto wrap = [](double radians) {
    float degrees = static_cast<float>(radians * (180.0 / 3.14159265358979323846));
    if (degrees < 0) degrees += 360.0f;
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

inline Quat Quat::AngleAxis(float angle, Vec3 axis) {
  const Vec3 n = axis.Normalized();
  if (n == Vec3{}) return {};
  const float half = angle * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

inline Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.Normalized(), b = to.Normalized();
  if (a == Vec3{} || b == Vec3{}) return {};
  const float d = Vec3::Dot(a, b);
  if (d < -0.999999f) {
    const Vec3 axis = Vec3::Orthogonal(a);
    return {axis.x, axis.y, axis.z, 0.0f};  // half a turn
  }
  const Vec3 c = Vec3::Cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.Normalized();
  if (f == Vec3{}) return {};
  const Vec3 r = Vec3::Cross(up, f).Normalized();
  if (r == Vec3{}) return FromToRotation({0, 0, 1}, f);
  const Vec3 u = Vec3::Cross(f, r);
  // The matrix whose columns are r, u, f, as a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float d = Dot(a, b);
  if (d < 0) {  // the shorter arc
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa = 1.0f - t, wb = t;
  if (d < 0.9995f) {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .Normalized();
}

inline Mat4 Mat4::TRS(Vec3 position, Quat q, Vec3 scale) {
  const Vec3 c0 = q.Rotate({scale.x, 0, 0}), c1 = q.Rotate({0, scale.y, 0}),
             c2 = q.Rotate({0, 0, scale.z});
  Mat4 r;
  r.m[0][0] = c0.x, r.m[0][1] = c1.x, r.m[0][2] = c2.x, r.m[0][3] = position.x;
  r.m[1][0] = c0.y, r.m[1][1] = c1.y, r.m[1][2] = c2.y, r.m[1][3] = position.y;
  r.m[2][0] = c0.z, r.m[2][1] = c1.z, r.m[2][2] = c2.z, r.m[2][3] = position.z;
  return r;
}

}  // namespace engine
