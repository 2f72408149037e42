// The geometry of the engine's physics (player/engine/physics.h): colliders as shapes in world
// space, and the tests on them that the ray casts, the sphere test, the trigger contacts and the
// character controller's moves share. Private to the physics sources.
#pragma once

#include "player/engine/physics.h"
#include "player/engine/scene.h"

namespace engine::physics_shapes {

float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
float Length(Vec3 v);
// The vector scaled to length 1; the zero vector for a vector too short to scale.
Vec3 Normalized(Vec3 v);

// A collider's shape in world space: a box with its rotation and half extents, or a sphere.
struct WorldShape {
  ColliderShape shape = ColliderShape::kBox;
  Vec3 center{};
  Quat rotation{};
  Vec3 half{};          // box
  float radius = 0.0f;  // sphere
};

WorldShape ShapeOf(const Scene& scene, const Collider& collider);

// The point of the shape nearest to p (p itself when inside).
Vec3 ClosestPoint(const WorldShape& s, Vec3 p);

// Entry distance of a ray (unit direction) into the shape and the normal there; false when the
// ray misses, or starts inside the shape.
bool RayEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float* t_out, Vec3* normal_out);

// Whether two shapes touch or overlap.
bool Overlap(const WorldShape& a, const WorldShape& b);

// The world-aligned box around the shape.
Bounds BoundsOf(const WorldShape& s);

}  // namespace engine::physics_shapes
