// The engine's physics: box and sphere colliders on game objects, ray casts and sphere tests with
// layer masks, trigger contacts, and rigid bodies joined by spring joints, moved at the fixed
// step. Everything is analytic and deterministic: a ray meets a box by the slab test in the box's
// own frame and a sphere by the quadratic; the nearest hit wins and equal distances go to the
// collider made first.
#pragma once

#include <utility>
#include <vector>

#include "player/engine/objects.h"

namespace engine {

class Engine;

namespace class_name {
inline constexpr const char* kCollider = "UnityEngine.Collider";
inline constexpr const char* kBoxCollider = "UnityEngine.BoxCollider";
inline constexpr const char* kSphereCollider = "UnityEngine.SphereCollider";
inline constexpr const char* kRigidbody = "UnityEngine.Rigidbody";
inline constexpr const char* kJoint = "UnityEngine.Joint";
inline constexpr const char* kSpringJoint = "UnityEngine.SpringJoint";
}  // namespace class_name

// A collider: a box (centre offset and size) or a sphere (centre offset and radius) in its
// object's local space; its world shape follows the object's position, rotation and scale.
enum class ColliderShape : uint8_t { kBox, kSphere };
struct ENGINE_API Collider : Component {
  static constexpr const char* kClassName = class_name::kCollider;
  ColliderShape shape = ColliderShape::kBox;
  bool enabled = true;
  bool is_trigger = false;
  Vec3 center{};
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere
};

// A rigid body: a body the fixed step moves by its velocity, unless it is kinematic (then only
// script code moves it). Gravity (when used) and the forces of its joints change the velocity,
// drag slows it; the angular velocity (radians per second, world axes) turns it unless its
// rotation is frozen. Bodies do not collide with colliders or with one another.
struct ENGINE_API Rigidbody : Component {
  static constexpr const char* kClassName = class_name::kRigidbody;
  float mass = 1.0f;
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  bool is_kinematic = false;
  bool freeze_rotation = false;
  Vec3 center_of_mass{};  // in the body's local space
  Vec3 velocity{};
  Vec3 angular_velocity{};
};

// A joint on an object, joining its anchor (a point in the object's local space) to a point of
// the connected body (`connected_anchor`, in that body's local space); the connected body is a
// rigid body's wrapper (0: none).
struct ENGINE_API Joint : Component {
  static constexpr const char* kClassName = class_name::kJoint;
  uint32_t connected_body = 0;
  Vec3 anchor{};
  Vec3 connected_anchor{};
};

// A spring between the two points of the joint: while they are more than max_distance apart, the
// spring pulls them together with spring x the excess, and the damper resists their parting speed
// along the spring with damper x that speed.
struct ENGINE_API SpringJoint : Joint {
  static constexpr const char* kClassName = class_name::kSpringJoint;
  float spring = 10.0f;
  float damper = 0.2f;
  float max_distance = 0.0f;
};

// A ray: an origin and a direction (of length 1 where the engine makes it).
struct Ray {
  Vec3 origin{};
  Vec3 direction{};
};

// What a ray cast reports about its nearest hit.
struct RaycastResult {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0.0f;
  Collider* collider = nullptr;
};

// The layers a ray cast without a layer mask sees: all but layer 2 (the layer that ray casts
// ignore).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

class ENGINE_API Physics {
 public:
  explicit Physics(Engine& engine) : engine_(engine) {}
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  Collider* AddBoxCollider(GameObject* go, Vec3 center = {}, Vec3 size = {1, 1, 1});
  Collider* AddSphereCollider(GameObject* go, Vec3 center = {}, float radius = 0.5f);
  Rigidbody* AddRigidbody(GameObject* go);
  SpringJoint* AddSpringJoint(GameObject* go);
  // The body a collider moves with: the rigid body of its object or of the nearest object above
  // it (null when none).
  Rigidbody* AttachedBody(const Collider& collider) const;
  // Joins the body to the joint (null: none). The connected anchor becomes the joint's anchor
  // point as the body sees it now, so that the two points of the joint start together.
  void Connect(Joint& joint, Rigidbody* body);
  // One fixed step of dt seconds for the rigid bodies of active objects: the joints' forces, then
  // each body that is not kinematic is accelerated by gravity (when it uses it) and its forces,
  // slowed by its drag, and moved and turned by its velocities.
  void StepBodies(float dt);
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // The nearest enabled collider of an active object on the masked layers that the ray from the
  // origin along the (normalised) direction meets within max_distance; a ray that starts inside
  // a shape does not hit that shape; a zero direction hits nothing.
  bool Raycast(Vec3 origin, Vec3 direction, float max_distance, uint32_t layer_mask,
               RaycastResult* hit = nullptr) const;
  // The world-aligned box around the collider's world shape.
  Bounds WorldBounds(const Collider& collider) const;
  // Whether an enabled collider of an active object on the masked layers lies within the radius
  // of the point.
  bool CheckSphere(Vec3 point, float radius, uint32_t layer_mask) const;
  // Trigger contacts: every pair of overlapping colliders of which one is a trigger gets
  // OnTriggerEnter when it starts, OnTriggerStay while it lasts and OnTriggerExit when it ends,
  // sent to the script behaviours of both objects with the other collider (a part of the frame).
  void StepTriggers(PPCContext* ctx);

 private:
  Engine& engine_;
  std::vector<std::pair<InstanceId, InstanceId>> trigger_contacts_;  // touching pairs, low id first
};

}  // namespace engine
