// The engine's physics (player/engine/physics.h), and the colliders' component kinds.
#include "player/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "player/engine/engine.h"

namespace engine {

namespace {

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComponent(Vec3 v) { return std::max({v.x, v.y, v.z}); }

bool OnLayers(const GameObject* go, uint32_t mask) {
  const uint32_t layer = static_cast<uint32_t>(go->layer) & 31u;
  return ((mask >> layer) & 1u) != 0;
}

}  // namespace

// A collider's shape in world space: a box with its rotation and half extents, or a sphere.
struct WorldShape {
  ColliderShape shape;
  Vec3 center;
  Quat rotation;
  Vec3 half;     // box
  float radius;  // sphere
};

namespace {

WorldShape ShapeOf(const Scene& e, const Collider& c) {
  const Transform* t = c.game_object->transform;
  const Vec3 scale = e.WorldScale(t);
  const Quat rotation = e.WorldRotation(t);
  WorldShape s{c.shape, e.WorldPosition(t) + rotation.Rotate(c.center * scale), rotation, {}, 0};
  if (c.shape == ColliderShape::kBox) {
    s.half = Abs(c.size * scale) * 0.5f;
  } else {
    s.radius = std::fabs(c.radius) * MaxComponent(Abs(scale));
  }
  return s;
}

// The point of the shape nearest to p (p itself when inside).
Vec3 ClosestPoint(const WorldShape& s, Vec3 p) {
  if (s.shape == ColliderShape::kSphere) {
    const Vec3 d = p - s.center;
    const float len = Length(d);
    if (len <= s.radius) return p;
    return s.center + d * (s.radius / len);
  }
  const Vec3 local = s.rotation.Inverse().Rotate(p - s.center);
  const Vec3 clamped{std::clamp(local.x, -s.half.x, s.half.x),
                     std::clamp(local.y, -s.half.y, s.half.y),
                     std::clamp(local.z, -s.half.z, s.half.z)};
  return s.center + s.rotation.Rotate(clamped);
}

// Entry distance of a ray (unit direction) into the shape and the normal there; false when the
// ray misses, or starts inside the shape.
bool RayEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float* t_out, Vec3* normal_out) {
  if (s.shape == ColliderShape::kSphere) {
    const Vec3 m = origin - s.center;
    const float b = Dot(m, dir);
    const float c = Dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f) return false;  // inside
    if (b > 0.0f) return false;   // outside and pointing away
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
    if (ds[i] == 0.0f) {
      if (os[i] < -hs[i] || os[i] > hs[i]) return false;
      continue;
    }
    float t1 = (-hs[i] - os[i]) / ds[i], t2 = (hs[i] - os[i]) / ds[i];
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
  if (b.shape == ColliderShape::kSphere) return Overlap(b, a);
  // Two boxes: their world-aligned bounds overlap (exact for unrotated boxes).
  auto extent = [](const WorldShape& s) {
    const Vec3 ax = s.rotation.Rotate({s.half.x, 0, 0}), ay = s.rotation.Rotate({0, s.half.y, 0}),
               az = s.rotation.Rotate({0, 0, s.half.z});
    return Abs(ax) + Abs(ay) + Abs(az);
  };
  const Vec3 ea = extent(a), eb = extent(b), d = Abs(a.center - b.center);
  return d.x <= ea.x + eb.x && d.y <= ea.y + eb.y && d.z <= ea.z + eb.z;
}

// The two collider kinds share one record type; each makes its own shape. Instantiate copies the
// whole record.
std::vector<ComponentProperty> ColliderProperties(ComponentProperty shape) {
  return {Field("enabled", &Collider::enabled), Field("is_trigger", &Collider::is_trigger),
          Field("center", &Collider::center), std::move(shape)};
}

const ComponentKind& kBoxColliderKind = RegisterComponentKind<Collider>({
    .name = "BoxCollider",
    .class_name = class_name::kBoxCollider,
    .defaults = [](Collider& c) { c.shape = ColliderShape::kBox; },
    .properties = ColliderProperties(Field("size", &Collider::size)),
});

const ComponentKind& kSphereColliderKind = RegisterComponentKind<Collider>({
    .name = "SphereCollider",
    .class_name = class_name::kSphereCollider,
    .defaults = [](Collider& c) { c.shape = ColliderShape::kSphere; },
    .properties = ColliderProperties(Field("radius", &Collider::radius)),
});

}  // namespace

Collider* Physics::AddBoxCollider(GameObject* go, Vec3 center, Vec3 size) {
  auto* c = static_cast<Collider*>(engine_.scene().AddComponent(go, kBoxColliderKind));
  c->center = center;
  c->size = size;
  return c;
}

Collider* Physics::AddSphereCollider(GameObject* go, Vec3 center, float radius) {
  auto* c = static_cast<Collider*>(engine_.scene().AddComponent(go, kSphereColliderKind));
  c->center = center;
  c->radius = radius;
  return c;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                      RaycastResult* hit) const {
  const Scene& scene = engine_.scene();
  const float len = Length(direction);
  if (!(len > 0.0f) || !std::isfinite(len) || !(max_distance >= 0.0f)) return false;
  const Vec3 dir = direction * (1.0f / len);
  bool found = false;
  RaycastResult best;
  scene.ForEachObject<Collider>([&](const Collider* c) {
    if (!c->enabled || c->destroy_pending || !scene.ActiveInHierarchy(c->game_object)) return;
    if (!OnLayers(c->game_object, layer_mask)) return;
    float t = 0.0f;
    Vec3 normal;
    if (!RayEnters(ShapeOf(scene, *c), origin, dir, &t, &normal) || t > max_distance) return;
    if (found && t >= best.distance) return;
    found = true;
    best = {origin + dir * t, normal, t, const_cast<Collider*>(c)};
  });
  if (found && hit) *hit = best;
  return found;
}

bool Physics::CheckSphere(Vec3 point, float radius, uint32_t layer_mask) const {
  const Scene& scene = engine_.scene();
  bool found = false;
  scene.ForEachObject<Collider>([&](const Collider* c) {
    if (found || !c->enabled || c->destroy_pending) return;
    if (!scene.ActiveInHierarchy(c->game_object)) return;
    if (!OnLayers(c->game_object, layer_mask)) return;
    const WorldShape s = ShapeOf(scene, *c);
    found = Length(ClosestPoint(s, point) - point) <= radius;
  });
  return found;
}

void Physics::StepTriggers(PPCContext* ctx) {
  const Scene& scene = engine_.scene();
  std::vector<Collider*> colliders;
  scene.ForEachObject<Collider>([&](Collider* c) {
    if (c->enabled && !c->destroy_pending && scene.ActiveInHierarchy(c->game_object)) {
      colliders.push_back(c);
    }
  });
  std::vector<std::pair<InstanceId, InstanceId>> touching;
  std::vector<std::pair<Collider*, Collider*>> entered, stayed;
  for (size_t i = 0; i < colliders.size(); ++i) {
    for (size_t j = i + 1; j < colliders.size(); ++j) {
      Collider* a = colliders[i];
      Collider* b = colliders[j];
      if (!a->is_trigger && !b->is_trigger) continue;
      if (a->game_object == b->game_object) continue;
      if (!Overlap(ShapeOf(scene, *a), ShapeOf(scene, *b))) continue;
      const std::pair<InstanceId, InstanceId> key{std::min(a->id, b->id), std::max(a->id, b->id)};
      touching.push_back(key);
      const bool known = std::find(trigger_contacts_.begin(), trigger_contacts_.end(), key) !=
                         trigger_contacts_.end();
      (known ? stayed : entered).emplace_back(a, b);
    }
  }
  std::vector<std::pair<InstanceId, InstanceId>> ended;
  for (const auto& pair : trigger_contacts_) {
    if (std::find(touching.begin(), touching.end(), pair) == touching.end()) ended.push_back(pair);
  }
  trigger_contacts_ = touching;

  // Each side hears the message with the other side's collider; a side whose object is gone by
  // the time of its message hears nothing.
  auto tell = [&](uint32_t receiver, uint32_t other, const char* message) {
    if (GameObject* go = scene.FindGameObject(receiver); go && scene.IsAlive(other)) {
      engine_.scripts().SendMessage(go, message, ctx, true, other);
    }
  };
  std::vector<std::pair<uint32_t, uint32_t>> ended_wrappers;
  for (const auto& [ida, idb] : ended) {
    const SceneObject* a = scene.FindById(ida);
    const SceneObject* b = scene.FindById(idb);
    if (a && b) ended_wrappers.emplace_back(a->wrapper, b->wrapper);
  }
  for (const auto& [a, b] : entered) {
    const uint32_t wa = a->wrapper, wb = b->wrapper;
    tell(wa, wb, "OnTriggerEnter");
    tell(wb, wa, "OnTriggerEnter");
  }
  for (const auto& [a, b] : stayed) {
    const uint32_t wa = a->wrapper, wb = b->wrapper;
    tell(wa, wb, "OnTriggerStay");
    tell(wb, wa, "OnTriggerStay");
  }
  for (const auto& [wa, wb] : ended_wrappers) {
    tell(wa, wb, "OnTriggerExit");
    tell(wb, wa, "OnTriggerExit");
  }
}

}  // namespace engine
