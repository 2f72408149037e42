// The engine's physics: box and sphere colliders on game objects, ray casts and sphere tests with
// layer masks, and trigger contacts. Everything is analytic and deterministic: a ray meets a box
// by the slab test in the box's own frame and a sphere by the quadratic; the nearest hit wins and
// equal distances go to the collider made first.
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
