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
inline constexpr const char* kCharacterController = "UnityEngine.CharacterController";
inline constexpr const char* kControllerColliderHit = "UnityEngine.ControllerColliderHit";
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

// A character controller: an upright capsule (centre offset in its object's local space, height
// and radius scaled by the object's scale) that only Physics::Move moves. It climbs slopes up
// to slope_limit degrees and steps onto ledges up to step_offset high while it stands on
// something; the last move leaves its collision flags, whether it is grounded, and its velocity.
struct ENGINE_API CharacterController : Component {
  static constexpr const char* kClassName = class_name::kCharacterController;
  // The collision flags: which sides of the capsule the last move touched something on.
  static constexpr int32_t kSides = 1;
  static constexpr int32_t kAbove = 2;
  static constexpr int32_t kBelow = 4;
  Vec3 center{};
  float height = 2.0f;
  float radius = 0.5f;
  float slope_limit = 45.0f;  // degrees
  float step_offset = 0.3f;
  int32_t collision_flags = 0;
  bool is_grounded = false;  // the last move touched something below
  Vec3 velocity{};           // of the last move: its displacement over the frame's delta time
};

// One contact of a controller move, as script code receives it with OnControllerColliderHit
// (an object of the class UnityEngine.ControllerColliderHit): the controller, the collider it
// touched, the contact point and normal in world space, and the direction and length of the part
// of the move that made the contact.
struct ControllerHitLayout {
  managed::Object header;
  script::be<uint32_t> controller;  // +0x08
  script::be<uint32_t> collider;    // +0x0C
  script::be<float> point[3];       // +0x10
  script::be<float> normal[3];      // +0x1C
  script::be<float> move_direction[3];  // +0x28
  script::be<float> move_length;    // +0x34
};
static_assert(sizeof(ControllerHitLayout) == 0x38);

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
  CharacterController* AddCharacterController(GameObject* go);
  // Moves the controller's object by the motion against the enabled, solid colliders of active
  // objects (not its own object's) in three parts: up (the motion's rise, and the step offset
  // when it stood on something and moves sideways), sideways, then down (the motion's fall and
  // the step offset again). Contacts slide the rest of a part along the surface; in the sideways
  // part a slope steeper than the slope limit is a wall. Returns the collision flags (the up part
  // touching: above, sideways: sides, down: below) and sends OnControllerColliderHit to the
  // object's script behaviours once per collider each part touches, in the order touched, before
  // it returns.
  int32_t Move(CharacterController& controller, Vec3 motion, PPCContext* ctx = nullptr);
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
