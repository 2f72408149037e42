// The engine's value types on the host side: vectors, rotations, colours, rectangles and boxes,
// with the few operations the transform hierarchy and the camera projection need.
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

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
    auto cross = [](Vec3 a, Vec3 b) {
      return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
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
};

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color a, Color b) = default;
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

}  // namespace engine
