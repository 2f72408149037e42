// The engine's physics (player/engine/physics.h), and the colliders' component kinds.
#include "player/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "physics_shapes.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

using physics_shapes::ClosestPoint;
using physics_shapes::Length;
using physics_shapes::Overlap;
using physics_shapes::RayEnters;
using physics_shapes::ShapeOf;
using physics_shapes::WorldShape;

// The layer is taken modulo 32 so the shift stays defined; layer 8 passes when bit 8 of the mask
// is set.
bool OnLayers(const GameObject* go, uint32_t mask) {
  const uint32_t layer = static_cast<uint32_t>(go->layer) & 31u;
  return ((mask >> layer) & 1u) != 0;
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

// Finds the nearest enabled collider on the masked layers, triggers included. The hit is written
// only when the result is true, and may be null when just the answer matters.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
                      RaycastResult* hit) const {
  const Scene& scene = engine_.scene();
  const float len = Length(direction);
  // The comparisons are negated so that NaN fails them too. A zero direction is refused before the
  // division below, while an infinite max_distance is allowed.
  if (!(len > 0.0f) || !std::isfinite(len) || !(max_distance >= 0.0f)) return false;
  // With a unit direction, t is a distance in world units and compares directly with max_distance,
  // whatever the length of the vector passed in.
  const Vec3 dir = direction * (1.0f / len);
  bool found = false;
  RaycastResult best;
  scene.ForEachObject<Collider>([&](const Collider* c) {
    if (!c->enabled || c->destroy_pending || !scene.ActiveInHierarchy(c->game_object)) return;
    if (!OnLayers(c->game_object, layer_mask)) return;
    float t = 0.0f;
    Vec3 normal;
    if (!RayEnters(ShapeOf(scene, *c), origin, dir, &t, &normal) || t > max_distance) return;
    // On equal distances the collider visited first is kept.
    if (found && t >= best.distance) return;
    found = true;
    best = {origin + dir * t, normal, t, const_cast<Collider*>(c)};
  });
  if (found && hit) *hit = best;
  return found;
}

Bounds Physics::WorldBounds(const Collider& collider) const {
  return physics_shapes::BoundsOf(ShapeOf(engine_.scene(), collider));
}

bool Physics::CheckSphere(Vec3 point, float radius, uint32_t layer_mask) const {
  const Scene& scene = engine_.scene();
  bool found = false;
  scene.ForEachObject<Collider>([&](const Collider* c) {
    // The visit cannot be stopped from inside, so once something is found the remaining colliders
    // are passed over here; without this test a later miss would overwrite the result.
    if (found || !c->enabled || c->destroy_pending) return;
    if (!scene.ActiveInHierarchy(c->game_object)) return;
    if (!OnLayers(c->game_object, layer_mask)) return;
    const WorldShape s = ShapeOf(scene, *c);
    // The sphere touches when the shape's closest point lies within the radius; exact contact
    // counts.
    found = Length(ClosestPoint(s, point) - point) <= radius;
  });
  return found;
}

// Works in two halves: first it finds this step's touching pairs and compares them with the last
// step's, then it sends messages. Scripts therefore run only after all the overlaps have been
// settled, and see enters first, then stays, then exits.
void Physics::StepTriggers(PPCContext* ctx) {
  const Scene& scene = engine_.scene();
  std::vector<Collider*> colliders;
  std::vector<WorldShape> shapes;  // each collider's, worked out once for all its pairs
  // A collider that was disabled or deactivated is left out, so its old pairs no longer touch and
  // count as ended.
  scene.ForEachObject<Collider>([&](Collider* c) {
    if (c->enabled && !c->destroy_pending && scene.ActiveInHierarchy(c->game_object)) {
      colliders.push_back(c);
      shapes.push_back(ShapeOf(scene, *c));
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
      if (!Overlap(shapes[i], shapes[j])) continue;
      // The smaller id goes first, so a pair has one key whatever order the colliders are visited
      // in: ids 7 and 3 give (3, 7) either way.
      const std::pair<InstanceId, InstanceId> key{std::min(a->id, b->id), std::max(a->id, b->id)};
      touching.push_back(key);
      // trigger_contacts_ still holds the previous step's pairs here, which is what tells an enter
      // from a stay.
      const bool known = std::find(trigger_contacts_.begin(), trigger_contacts_.end(), key) !=
                         trigger_contacts_.end();
      (known ? stayed : entered).emplace_back(a, b);
    }
  }
  std::vector<std::pair<InstanceId, InstanceId>> ended;
  for (const auto& pair : trigger_contacts_) {
    if (std::find(touching.begin(), touching.end(), pair) == touching.end()) ended.push_back(pair);
  }
  // Replaced only after both comparisons with the old list, and before any message is sent.
  trigger_contacts_ = touching;

  // Each side hears the message with the other side's collider; a side whose object is gone by
  // the time of its message hears nothing.
  auto tell = [&](uint32_t receiver, uint32_t other, const char* message) {
    if (GameObject* go = scene.FindGameObject(receiver); go && scene.IsAlive(other)) {
      engine_.scripts().SendMessage(go, message, ctx, true, other);
    }
  };
  // Ended pairs are known only by id, so they are turned into wrappers before scripts run. A pair
  // with a side that can no longer be found is dropped, and neither side hears an exit.
  std::vector<std::pair<uint32_t, uint32_t>> ended_wrappers;
  for (const auto& [ida, idb] : ended) {
    const SceneObject* a = scene.FindById(ida);
    const SceneObject* b = scene.FindById(idb);
    if (a && b) ended_wrappers.emplace_back(a->wrapper, b->wrapper);
  }
  for (const auto& [a, b] : entered) {
    // Both wrappers are read before the first message, so the second one does not depend on the
    // collider records after a script has run.
    const uint32_t wa = a->wrapper, wb = b->wrapper;
    tell(wa, wb, "OnTriggerEnter");
    tell(wb, wa, "OnTriggerEnter");
  }
  // A pair gets its first stay on the step after its enter, never on the same one.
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
