// The character controller (player/engine/physics.h): its component kind and its moves. A move
// goes in small sub-steps; after each the capsule is pushed out of every collider it overlaps,
// along the contact normal (the direction from the collider's nearest point to the capsule's
// axis), and the rest of the part slides along that surface.
#include <algorithm>
#include <cmath>

#include "physics_shapes.h"
#include "player/engine/engine.h"
#include "player/managed/class.h"
#include "player/managed/object.h"

namespace engine {

namespace {

using physics_shapes::ClosestPoint;
using physics_shapes::Dot;
using physics_shapes::Length;
using physics_shapes::Normalized;
using physics_shapes::ShapeOf;
using physics_shapes::WorldShape;

// The longest sub-step, as a share of the capsule's radius, and the most sub-steps of one part.
constexpr float kSubStepShare = 0.25f;
constexpr int kMaxSubSteps = 512;
// Rounds of push-out after each sub-step, and of the alternating search for the nearest points.
constexpr int kPushRounds = 4;
constexpr int kNearestRounds = 8;
// A penetration shallower than this is a touch, not an overlap.
constexpr float kTouchDepth = 1e-5f;
// How far below a capsule that did not move up ground it rests on is looked for.
constexpr float kRestingProbe = 1e-3f;
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

const ComponentKind& kCharacterControllerKind = RegisterComponentKind<CharacterController>({
    .name = "CharacterController",
    .class_name = class_name::kCharacterController,
    .properties =
        {
            Field("center", &CharacterController::center),
            Field("height", &CharacterController::height),
            Field("radius", &CharacterController::radius),
            Field("slope_limit", &CharacterController::slope_limit),
            Field("step_offset", &CharacterController::step_offset),
        },
});

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 ab = b - a;
  const float len2 = Dot(ab, ab);
  if (!(len2 > 0.0f)) return a;
  return a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

struct Obstacle {
  Collider* collider;
  WorldShape shape;
};

struct Contact {
  Collider* collider;
  Vec3 point, normal;
  float depth;
};

// The capsule at a position of its object: the ends of its axis and its radius, in world space.
struct Capsule {
  Vec3 offset;  // from the object's position to the capsule's centre
  float half_axis, radius;
  Vec3 Bottom(Vec3 at) const { return at + offset - Vec3{0, half_axis, 0}; }
  Vec3 Top(Vec3 at) const { return at + offset + Vec3{0, half_axis, 0}; }
};

// The controller's capsule: its centre offset turned and scaled with its object, its height
// scaled by the object's vertical scale and its radius by the larger horizontal one.
Capsule CapsuleOf(const Scene& scene, const CharacterController& controller) {
  const Transform* t = controller.game_object->transform;
  const Vec3 scale = scene.WorldScale(t);
  const float radius = controller.radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
  const float height = controller.height * std::fabs(scale.y);
  return {scene.WorldRotation(t).Rotate(scale * controller.center),
          std::max(0.0f, height * 0.5f - radius), radius};
}

// How the capsule at `at` meets the shape; false when it does not reach it.
bool Meet(const Capsule& c, Vec3 at, const Obstacle& o, Contact* out) {
  const Vec3 a = c.Bottom(at), b = c.Top(at);
  Vec3 p = (a + b) * 0.5f;
  for (int i = 0; i < kNearestRounds; ++i) p = ClosestOnSegment(a, b, ClosestPoint(o.shape, p));
  const Vec3 q = ClosestPoint(o.shape, p);
  const float apart = Length(p - q);
  if (apart >= c.radius) return false;
  Vec3 normal = apart > 0.0f ? (p - q) * (1.0f / apart) : Normalized(p - o.shape.center);
  if (normal == Vec3{}) normal = {0, 1, 0};
  *out = {o.collider, q, normal, c.radius - apart};
  return true;
}

}  // namespace

CharacterController* Physics::AddCharacterController(GameObject* go) {
  return static_cast<CharacterController*>(engine_.scene().AddComponent(go, kCharacterControllerKind));
}

Bounds Physics::WorldBounds(const CharacterController& controller) const {
  const Scene& scene = engine_.scene();
  const Capsule capsule = CapsuleOf(scene, controller);
  return {scene.WorldPosition(controller.game_object->transform) + capsule.offset,
          {capsule.radius, capsule.half_axis + capsule.radius, capsule.radius}};
}

int32_t Physics::Move(CharacterController& controller, Vec3 motion, PPCContext* ctx) {
  Scene& scene = engine_.scene();
  GameObject* own = controller.game_object;
  Transform* t = own->transform;
  std::vector<Obstacle> obstacles;
  scene.ForEachObject<Collider>([&](Collider* c) {
    if (c->enabled && !c->is_trigger && !c->destroy_pending && c->game_object != own &&
        scene.ActiveInHierarchy(c->game_object)) {
      obstacles.push_back({c, ShapeOf(scene, *c)});
    }
  });
  const Capsule capsule = CapsuleOf(scene, controller);
  const float radius = capsule.radius;
  const float walkable = std::cos(controller.slope_limit * kDegreesToRadians);

  const Vec3 start = scene.WorldPosition(t);
  Vec3 at = start;
  int32_t flags = 0;
  struct Hit {
    Contact contact;
    Vec3 direction;
    float length;
  };
  std::vector<Hit> hits;

  // One part of the move: sub-steps along the rest of it, each followed by the push-out. Going
  // sideways, a slope too steep to climb is a wall (pushed back across only); going down, ground
  // that can be stood on ends the part (pushed straight up, so that it does not slide down).
  enum class Part { kUp, kSideways, kDown };
  auto part = [&](Vec3 displacement, int32_t flag, Part kind) {
    const float length = Length(displacement);
    if (!(length > 0.0f)) return;
    const Vec3 direction = displacement * (1.0f / length);
    const float longest = std::max(radius * kSubStepShare, 1e-4f);
    int steps = std::min(kMaxSubSteps, std::max(1, static_cast<int>(std::ceil(length / longest))));
    std::vector<Collider*> touched;
    Vec3 rest = displacement;
    for (; steps > 0; --steps) {
      const Vec3 step = rest * (1.0f / static_cast<float>(steps));
      at = at + step;
      rest = rest - step;
      for (int round = 0; round < kPushRounds; ++round) {
        bool pushed = false;
        for (const Obstacle& o : obstacles) {
          Contact contact;
          if (!Meet(capsule, at, o, &contact) || contact.depth <= kTouchDepth) continue;
          const Vec3 n = contact.normal;
          const Vec3 across = Normalized({n.x, 0, n.z});
          const bool stands = n.y > 0.0f && n.y >= walkable;
          if (kind == Part::kSideways && !stands && Dot(across, n) > 0.0f) {
            at = at + across * std::min(contact.depth / Dot(across, n), radius);
            const float into = Dot(rest, across);
            if (into < 0.0f) rest = rest - across * into;
          } else if (kind == Part::kDown && stands) {
            at = at + Vec3{0, std::min(contact.depth / n.y, radius), 0};
            rest = {};
          } else {
            at = at + n * contact.depth;
            const float into = Dot(rest, n);
            if (into < 0.0f) rest = rest - n * into;
          }
          pushed = true;
          flags |= flag;
          if (std::find(touched.begin(), touched.end(), o.collider) == touched.end()) {
            touched.push_back(o.collider);
            hits.push_back({contact, direction, length});
          }
        }
        if (!pushed) break;
      }
    }
  };

  const Vec3 across{motion.x, 0, motion.z};
  const bool steps_up = (controller.collision_flags & CharacterController::kBelow) != 0 &&
                        Length(across) > 0.0f && controller.step_offset > 0.0f;
  const float step = steps_up ? controller.step_offset : 0.0f;
  const float rise = std::max(motion.y, 0.0f) + step;
  part({0, rise, 0}, CharacterController::kAbove, Part::kUp);
  // The step comes back down only as far as it went up (a ceiling may have cut the rise short).
  const float stepped = std::clamp(at.y - start.y - std::max(motion.y, 0.0f), 0.0f, step);
  part(across, CharacterController::kSides, Part::kSideways);
  part({0, std::min(motion.y, 0.0f) - stepped, 0}, CharacterController::kBelow, Part::kDown);
  // A capsule that ends the move resting on ground it can stand on is on the ground, also after
  // a move with no downward part (a walk on level ground meets nothing on its way).
  if ((flags & CharacterController::kBelow) == 0 && !(motion.y > 0.0f)) {
    const Vec3 probe = at - Vec3{0, kRestingProbe, 0};
    for (const Obstacle& o : obstacles) {
      Contact contact;
      if (Meet(capsule, probe, o, &contact) && contact.normal.y > 0.0f &&
          contact.normal.y >= walkable) {
        flags |= CharacterController::kBelow;
        break;
      }
    }
  }

  scene.SetWorldPosition(t, at);
  controller.collision_flags = flags;
  controller.is_grounded = (flags & CharacterController::kBelow) != 0;
  const float dt = engine_.time().delta_time;
  controller.velocity = dt > 0.0f ? (at - start) * (1.0f / dt) : Vec3{};

  const managed::ClassHandle hit_class = managed::FindClass(class_name::kControllerColliderHit);
  for (const Hit& hit : hits) {
    if (!hit_class || !scene.IsAlive(controller.wrapper) || !scene.IsAlive(hit.contact.collider->wrapper)) {
      continue;
    }
    const auto record = managed::New<ControllerHitLayout>(hit_class);
    record->controller = controller.wrapper;
    record->collider = hit.contact.collider->wrapper;
    const Vec3 values[] = {hit.contact.point, hit.contact.normal, hit.direction};
    script::be<float>* fields[] = {record->point, record->normal, record->move_direction};
    for (int i = 0; i < 3; ++i) {
      fields[i][0] = values[i].x;
      fields[i][1] = values[i].y;
      fields[i][2] = values[i].z;
    }
    record->move_length = hit.length;
    engine_.scripts().SendMessage(own, "OnControllerColliderHit", ctx, true, record.address);
  }
  return flags;
}

}  // namespace engine
