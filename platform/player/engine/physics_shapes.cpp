// The geometry of the engine's physics (physics_shapes.h). Everything is analytic and
// deterministic: a ray meets a box by the slab test in the box's own frame and a sphere by the
// quadratic.
#include "physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::physics_shapes {

namespace {

// Places colliders in world space and answers geometric questions about them. ShapeOf bakes the
// transform's position, rotation and scale into a WorldShape, and the tests take that shape alone,
// with no further look at the scene. Box tests turn the point or ray into the box's own frame,
// work there against plain half extents, and rotate the answer back. Overlap builds on
// ClosestPoint when a sphere is involved and on AlignedHalf for two boxes.
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(Vec3 v) { return std::max({v.x, v.y, v.z}); }

// The half size of the world-aligned box around a rotated box.
Vec3 AlignedHalf(const WorldShape& s) {
  const Vec3 ax = s.rotation.Rotate({s.half.x, 0, 0}), ay = s.rotation.Rotate({0, s.half.y, 0}),
             az = s.rotation.Rotate({0, 0, s.half.z});
  return Abs(ax) + Abs(ay) + Abs(az);
}

}  // namespace

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
Vec3 Normalized(Vec3 v) {
  const float len = Length(v);
  return len > 1e-12f ? v * (1.0f / len) : Vec3{};
}

WorldShape ShapeOf(const Scene& e, const Collider& c) {
  const Transform* t = c.game_object->transform;
  const Vec3 scale = e.WorldScale(t);
  const Quat rotation = e.WorldRotation(t);
  WorldShape s;
  s.shape = c.shape;
  // The local centre is scaled first, then rotated, then moved, the order in which the transform
  // applies to a point.
  s.center = e.WorldPosition(t) + rotation.Rotate(c.center * scale);
  s.rotation = rotation;
  if (c.shape == ColliderShape::kBox) {
    // A mirrored scale would give negative half extents, and std::clamp in ClosestPoint needs its
    // low bound not above its high one.
    s.half = Abs(c.size * scale) * 0.5f;
  } else {
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 under
    // scale (1, -3, 2) becomes 1.5.
    s.radius = std::fabs(c.radius) * MaxComponent(Abs(scale));
  }
  return s;
}

Vec3 ClosestPoint(const WorldShape& s, Vec3 p) {
  if (s.shape == ColliderShape::kSphere) {
    const Vec3 d = p - s.center;
    const float len = Length(d);
    if (len <= s.radius) return p;
    // Here len exceeds the radius, so it is above zero and the division holds.
    return s.center + d * (s.radius / len);
  }
  const Vec3 local = s.rotation.Inverse().Rotate(p - s.center);
  const Vec3 clamped{std::clamp(local.x, -s.half.x, s.half.x),
                     std::clamp(local.y, -s.half.y, s.half.y),
                     std::clamp(local.z, -s.half.z, s.half.z)};
  return s.center + s.rotation.Rotate(clamped);
}

bool RayEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float* t_out, Vec3* normal_out) {
  if (s.shape == ColliderShape::kSphere) {
    const Vec3 m = origin - s.center;
    const float b = Dot(m, dir);
    const float c = Dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f) return false;  // inside
    if (b > 0.0f) return false;   // outside and pointing away
    // With a unit direction the quadratic is t*t + 2bt + c = 0. Radius 1 and a start 3 units in
    // front give b = -3, c = 8, disc = 1, so t = 2.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    const Vec3 n = (origin + dir * t) - s.center;
    const float len = Length(n);
    *t_out = t;
    *normal_out = len > 0.0f ? n * (1.0f / len) : Vec3{0, 1, 0};
    return true;
  }
  const Quat inverse = s.rotation.Inverse();
  const Vec3 o = inverse.Rotate(origin - s.center);
  const Vec3 d = inverse.Rotate(dir);
  const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, hs[3] = {s.half.x, s.half.y, s.half.z};
  float t_near = -std::numeric_limits<float>::infinity();
  float t_far = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces can't be divided through; it misses unless it already
    // runs between them.
    if (ds[i] == 0.0f) {
      if (os[i] < -hs[i] || os[i] > hs[i]) return false;
      continue;
    }
    float t1 = (-hs[i] - os[i]) / ds[i], t2 = (hs[i] - os[i]) / ds[i];
    // Going in the positive direction the ray enters by the negative face, so the normal is -1;
    // the swap below marks the opposite case.
    float face = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      face = 1.0f;
    }
    if (t1 > t_near) {
      t_near = t1;
      axis = i;
      sign = face;
    }
    t_far = std::min(t_far, t2);
    if (t_near > t_far) return false;
  }
  // A box behind the ray also ends here, its entry distance being negative.
  if (axis < 0 || t_near < 0.0f) return false;  // inside (or a degenerate box)
  Vec3 n{};
  if (axis == 0) n.x = sign;
  if (axis == 1) n.y = sign;
  if (axis == 2) n.z = sign;
  *t_out = t_near;
  *normal_out = s.rotation.Rotate(n);
  return true;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.shape == ColliderShape::kSphere) {
    const Vec3 q = ClosestPoint(b, a.center);
    return Length(q - a.center) <= a.radius;
  }
  // Swapping puts the sphere first, so this recurses once at most.
  if (b.shape == ColliderShape::kSphere) return Overlap(b, a);
  // Two boxes: their world-aligned bounds overlap (exact for unrotated boxes).
  const Vec3 ea = AlignedHalf(a), eb = AlignedHalf(b), d = Abs(a.center - b.center);
  return d.x <= ea.x + eb.x && d.y <= ea.y + eb.y && d.z <= ea.z + eb.z;
}

Bounds BoundsOf(const WorldShape& s) {
  if (s.shape == ColliderShape::kSphere) return {s.center, {s.radius, s.radius, s.radius}};
  return {s.center, AlignedHalf(s)};
}

}  // namespace engine::physics_shapes
