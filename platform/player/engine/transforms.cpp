// The transform hierarchy of the scene: world values from local ones, re-parenting that keeps
// the world values (player/engine/scene.h).
#include <algorithm>

#include "player/engine/scene.h"

namespace engine {

namespace {
// An axis scaled to zero has no inverse; giving 0 keeps infinities and NaNs out of the local
// values.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

Quat Scene::WorldRotation(const Transform* t) const {
  return t->parent ? WorldRotation(t->parent) * t->local_rotation : t->local_rotation;
}

Vec3 Scene::WorldScale(const Transform* t) const {
  return t->parent ? WorldScale(t->parent) * t->local_scale : t->local_scale;
}

// A local position is scaled, then rotated, then offset by the parent's world values;
// SetWorldPosition undoes these steps in reverse.
Vec3 Scene::WorldPosition(const Transform* t) const {
  if (!t->parent) return t->local_position;
  return WorldPosition(t->parent) +
         WorldRotation(t->parent).Rotate(WorldScale(t->parent) * t->local_position);
}

void Scene::SetWorldPosition(Transform* t, Vec3 p) {
  if (!t->parent) {
    t->local_position = p;
    return;
  }
  // With an unrotated parent at x = 10 and scale 2, a world x of 14 gives (14 - 10) / 2 = 2 as the
  // local x.
  const Vec3 s = WorldScale(t->parent);
  const Vec3 v = WorldRotation(t->parent).Inverse().Rotate(p - WorldPosition(t->parent));
  t->local_position = {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}

void Scene::SetWorldRotation(Transform* t, Quat q) {
  // World rotation is parent times local, so the parent's inverse has to multiply from the left.
  t->local_rotation = t->parent ? WorldRotation(t->parent).Inverse() * q : q;
}

Transform* Scene::Root(Transform* t) const {
  while (t && t->parent) t = t->parent;
  return t;
}

Mat4 Scene::LocalToWorld(const Transform* t) const {
  return Mat4::TRS(WorldPosition(t), WorldRotation(t), WorldScale(t));
}

Vec3 Scene::TransformPoint(const Transform* t, Vec3 p) const {
  return WorldPosition(t) + WorldRotation(t).Rotate(WorldScale(t) * p);
}

Vec3 Scene::InverseTransformPoint(const Transform* t, Vec3 p) const {
  const Vec3 s = WorldScale(t);
  const Vec3 v = WorldRotation(t).Inverse().Rotate(p - WorldPosition(t));
  return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}

void Scene::Rotate(Transform* t, Vec3 euler_degrees, bool self_space) {
  const Quat turn = Quat::Euler(euler_degrees);
  if (self_space) {
    // Multiplying on the right turns about the transform's own axes, on the left (below) about the
    // world's. Normalizing keeps rounding errors from building up over repeated turns.
    t->local_rotation = (t->local_rotation * turn).Normalized();
  } else {
    SetWorldRotation(t, (turn * WorldRotation(t)).Normalized());
  }
}

void Scene::RotateAxis(Transform* t, Vec3 axis, float angle, bool self_space) {
  // With the axis in world space, both cases can use the same turn from the left.
  const Vec3 world_axis = self_space ? TransformDirection(t, axis) : axis;
  SetWorldRotation(t, (Quat::AngleAxis(angle, world_axis) * WorldRotation(t)).Normalized());
}

void Scene::RotateAround(Transform* t, Vec3 point, Vec3 axis, float angle) {
  const Quat turn = Quat::AngleAxis(angle, axis);
  // The offset from the point is turned and added back, so the distance to the point stays the
  // same; the transform's own rotation then takes the same turn.
  SetWorldPosition(t, point + turn.Rotate(WorldPosition(t) - point));
  SetWorldRotation(t, (turn * WorldRotation(t)).Normalized());
}

void Scene::Translate(Transform* t, Vec3 translation, bool self_space) {
  const Vec3 step = self_space ? TransformDirection(t, translation) : translation;
  SetWorldPosition(t, WorldPosition(t) + step);
}

void Scene::LookAt(Transform* t, Vec3 target, Vec3 up) {
  const Vec3 forward = target - WorldPosition(t);
  // A target at the transform's own position gives no direction to look in, so the rotation is
  // left alone.
  if (forward.Normalized() == Vec3{}) return;
  SetWorldRotation(t, Quat::LookRotation(forward, up));
}

void Scene::DetachChildren(Transform* t) {
  // Loops over a copy, because SetParent erases each child from t->children.
  const std::vector<Transform*> children = t->children;
  for (Transform* child : children) SetParent(child, nullptr);
}

void Scene::SetParent(Transform* child, Transform* parent, bool keep_world) {
  if (!child || child->parent == parent) return;
  // The walk starts at the new parent itself, so making a transform its own parent is refused too.
  // A cycle would leave the recursive world functions and Root without an end.
  for (Transform* p = parent; p; p = p->parent) {
    if (p == child) return;  // a transform cannot go below itself
  }
  // The world values and the active state depend on the parent chain, so they are taken before the
  // link changes.
  const Vec3 position = WorldPosition(child);
  const Quat rotation = WorldRotation(child);
  const Vec3 scale = WorldScale(child);
  const bool was_active = ActiveInHierarchy(child->game_object);
  if (child->parent) std::erase(child->parent->children, child);
  child->parent = parent;
  if (parent) parent->children.push_back(child);
  if (keep_world) {
    SetWorldPosition(child, position);
    SetWorldRotation(child, rotation);
    // The new local scale is the old world scale over the new parent's: 2 under a parent of scale
    // 4 becomes 0.5.
    const Vec3 ps = parent ? WorldScale(parent) : Vec3{1, 1, 1};
    child->local_scale = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
  // Moving under another parent can switch the object on or off in the hierarchy without its own
  // setting changing; Propagate runs only when that happened.
  if (was_active != ActiveInHierarchy(child->game_object)) {
    Propagate(child->game_object, nullptr);
  }
}

}  // namespace engine
