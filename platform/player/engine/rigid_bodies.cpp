// Rigid bodies and spring joints (player/engine/physics.h), and their component kinds.
#include <cmath>
#include <unordered_map>

#include "physics_shapes.h"
#include "player/engine/engine.h"

namespace engine {

namespace {

using physics_shapes::Dot;
using physics_shapes::Length;

// A point of a transform's local space in world space, and back.
Vec3 PointToWorld(const Scene& scene, const Transform* t, Vec3 p) {
  // Scale is applied first, then rotation, then position. PointToLocal undoes them in the opposite
  // order, so the two must change together.
  return scene.WorldPosition(t) + scene.WorldRotation(t).Rotate(scene.WorldScale(t) * p);
}
Vec3 PointToLocal(const Scene& scene, const Transform* t, Vec3 p) {
  const Vec3 v = scene.WorldRotation(t).Inverse().Rotate(p - scene.WorldPosition(t));
  const Vec3 s = scene.WorldScale(t);
  // An axis scaled to zero gives 0 rather than an infinity or NaN; the coordinate along that axis
  // cannot be recovered.
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// Looks at this object only, not its parents, and passes over a body that is waiting to be
// destroyed.
Rigidbody* BodyOf(const GameObject* go) {
  for (Component* c : go->components) {
    if (auto* b = dynamic_cast<Rigidbody*>(c); b && !b->destroy_pending) return b;
  }
  return nullptr;
}

const ComponentKind& kRigidbodyKind = RegisterComponentKind<Rigidbody>({
    .name = "Rigidbody",
    .class_name = class_name::kRigidbody,
    .properties =
        {
            Field("mass", &Rigidbody::mass),
            Field("drag", &Rigidbody::drag),
            Field("angular_drag", &Rigidbody::angular_drag),
            Field("use_gravity", &Rigidbody::use_gravity),
            Field("is_kinematic", &Rigidbody::is_kinematic),
            Field("freeze_rotation", &Rigidbody::freeze_rotation),
            Field("center_of_mass", &Rigidbody::center_of_mass),
            Field("velocity", &Rigidbody::velocity),
        },
});

// The connected body given by scene data joins as Physics::Connect joins it (once the file's
// objects are all made and placed).
ComponentProperty ConnectedBodyProperty() {
  ComponentProperty p;
  p.name = "connected_body";
  p.type = PropertyType::kReference;
  p.reference_class = class_name::kRigidbody;
  // The value must hold a wrapper as uint32_t. The cast to Joint holds because the property is
  // listed only under the spring joint's kind.
  p.set = [](Engine& e, Component& c, const PropertyValue& v) {
    e.physics().Connect(static_cast<Joint&>(c), e.scene().FindAs<Rigidbody>(std::get<uint32_t>(v)));
  };
  return p;
}

// connected_anchor is not a property: Connect derives it from anchor, so anchor has to be set
// before connected_body.
const ComponentKind& kSpringJointKind = RegisterComponentKind<SpringJoint>({
    .name = "SpringJoint",
    .class_name = class_name::kSpringJoint,
    .properties =
        {
            Field("anchor", &SpringJoint::anchor),
            ConnectedBodyProperty(),
            Field("spring", &SpringJoint::spring),
            Field("damper", &SpringJoint::damper),
            Field("max_distance", &SpringJoint::max_distance),
        },
});

}  // namespace

Rigidbody* Physics::AddRigidbody(GameObject* go) {
  return static_cast<Rigidbody*>(engine_.scene().AddComponent(go, kRigidbodyKind));
}

SpringJoint* Physics::AddSpringJoint(GameObject* go) {
  return static_cast<SpringJoint*>(engine_.scene().AddComponent(go, kSpringJointKind));
}

// Climbs from the collider's own object towards the root and takes the nearest body, so a child's
// body wins over its parent's.
Rigidbody* Physics::AttachedBody(const Collider& collider) const {
  for (const Transform* t = collider.game_object->transform; t; t = t->parent) {
    if (Rigidbody* b = BodyOf(t->game_object)) return b;
  }
  return nullptr;
}

// Fixes the joint's anchor, as it stands in the world now, in the body's local space. With the
// anchor at (0,5,0) and an unrotated, unscaled body at (0,2,0), connected_anchor becomes (0,3,0).
// A null body only clears the link and leaves connected_anchor as it was.
void Physics::Connect(Joint& joint, Rigidbody* body) {
  joint.connected_body = body ? body->wrapper : 0;
  if (!body) return;
  const Scene& scene = engine_.scene();
  const Vec3 anchor = PointToWorld(scene, joint.game_object->transform, joint.anchor);
  joint.connected_anchor = PointToLocal(scene, body->game_object->transform, anchor);
}

// Sums the forces of all joints before any body moves, so each spring sees the positions and
// velocities from the start of the step, whatever the order of the walk.
void Physics::StepBodies(float dt) {
  if (!(dt > 0.0f)) return;
  Scene& scene = engine_.scene();
  // A body that fails this test can still hold an end of a spring: it counts as having no velocity
  // and takes no force.
  auto moves = [&](const Rigidbody* b) {
    return b && !b->is_kinematic && !b->destroy_pending && scene.ActiveInHierarchy(b->game_object);
  };
  std::unordered_map<const Rigidbody*, Vec3> forces;
  scene.ForEachObject<SpringJoint>([&](const SpringJoint* j) {
    if (j->destroy_pending || !scene.ActiveInHierarchy(j->game_object)) return;
    const Rigidbody* other = scene.FindAs<Rigidbody>(j->connected_body);
    if (!other || other->destroy_pending) return;
    const Rigidbody* own = BodyOf(j->game_object);
    const Vec3 a = PointToWorld(scene, j->game_object->transform, j->anchor);
    const Vec3 b = PointToWorld(scene, other->game_object->transform, j->connected_anchor);
    const float apart = Length(a - b);
    // A joint within max_distance is slack. The second test keeps 1 / apart finite when
    // max_distance is negative, and the negated form also rejects NaN.
    if (!(apart > j->max_distance) || !(apart > 0.0f)) return;
    const Vec3 toward = (a - b) * (1.0f / apart);  // from the body to the anchor
    const Vec3 own_velocity = moves(own) ? own->velocity : Vec3{};
    const Vec3 other_velocity = moves(other) ? other->velocity : Vec3{};
    const float parting = Dot(own_velocity - other_velocity, toward);
    // With the ends 3 apart, max_distance 1, spring 10 and damper 0, the pull is 10 * (3 - 1) = 20
    // towards the anchor. Ends that move apart make parting positive and strengthen the pull.
    const Vec3 pull = toward * (j->spring * (apart - j->max_distance) + j->damper * parting);
    if (moves(other)) forces[other] = forces[other] + pull;
    if (moves(own)) forces[own] = forces[own] - pull;
  });
  scene.ForEachObject<Rigidbody>([&](Rigidbody* b) {
    if (!moves(b)) return;
    const float mass = std::fmax(b->mass, 1e-7f);
    const Vec3 force = forces[b];
    const Vec3 acceleration = (b->use_gravity ? gravity : Vec3{}) + force * (1.0f / mass);
    // Dividing by 1 + drag * dt slows the body without reversing it, however large a positive drag
    // is: drag 2 and dt 0.5 halve the velocity. The position below uses this new velocity.
    b->velocity = (b->velocity + acceleration * dt) * (1.0f / (1.0f + b->drag * dt));
    Transform* t = b->game_object->transform;
    scene.SetWorldPosition(t, scene.WorldPosition(t) + b->velocity * dt);
    if (b->freeze_rotation) return;
    b->angular_velocity = b->angular_velocity * (1.0f / (1.0f + b->angular_drag * dt));
    const float rate = Length(b->angular_velocity);
    if (!(rate > 0.0f)) return;
    // A quaternion holds half the angle: a rate of 2 over 0.5 s turns by 1 radian, so half is 0.5.
    // Multiplying on the left turns the body about world axes.
    const float half = rate * dt * 0.5f;
    const Vec3 axis = b->angular_velocity * (std::sin(half) / rate);
    scene.SetWorldRotation(t, Quat{axis.x, axis.y, axis.z, std::cos(half)} * scene.WorldRotation(t));
  });
}

}  // namespace engine
