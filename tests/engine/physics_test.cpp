// The engine's physics: colliders, ray casts with layer masks and distance, the sphere test,
// trigger messages, and the script-facing ray cast that fills the 44-byte hit record.
#include <cmath>

#include "engine_fixture.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::Vec3;

using GuestVector = unity::Vector3;

// The helpers create an object with a layer and a position and hang one collider on it, with no
// offset of its own. Tests then query the physics directly, or through the script functions with
// vectors and records in script memory. Queries use the object's transform, layer and state as
// they are at the call, so a test can change these after adding the collider. Trigger messages, by
// contrast, come only from `Step()`.
class PhysicsTest : public EngineTest {
 protected:
  // `size` is the full edge length, so the default box reaches 0.5 from its centre on each axis.
  engine::Collider* Box(const char* name, int32_t layer, Vec3 at, Vec3 size = {1, 1, 1}) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->layer = layer;
    go->transform->local_position = at;
    return eng().physics().AddBoxCollider(go, {}, size);
  }
  engine::Collider* Sphere(const char* name, int32_t layer, Vec3 at, float radius) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->layer = layer;
    go->transform->local_position = at;
    return eng().physics().AddSphereCollider(go, {}, radius);
  }
  // Compares each axis on its own with a small tolerance, for results that go through rotation or
  // division.
  static bool Near(Vec3 a, Vec3 b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
           std::fabs(a.z - b.z) < 1e-4f;
  }
};

TEST_F(PhysicsTest, TheNearestColliderOnTheMaskIsHit) {
  // The farther box is added first, so returning the first collider found would fail. The near
  // box's face is at 3 - 0.5 = 2.5, and its normal points back at the ray.
  engine::Collider* far_box = Box("far", 3, {0, 0, 6});
  engine::Collider* near_box = Box("near", 5, {0, 0, 3});
  engine::RaycastResult hit;
  ASSERT_TRUE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, 0xFFFFFFFFu, &hit));
  EXPECT_EQ(hit.collider, near_box);
  EXPECT_FLOAT_EQ(hit.distance, 2.5f);
  EXPECT_TRUE(Near(hit.point, {0, 0, 2.5f}));
  EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));

  // A mask has one bit per layer, so `1u << 3` leaves only the far box.
  ASSERT_TRUE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 3, &hit))
      << "layer 5 masked out";
  EXPECT_EQ(hit.collider, far_box);
  // The result pointer may be left out when only the answer matters.
  EXPECT_FALSE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 4));
}

TEST_F(PhysicsTest, DistanceDirectionAndStartDecideAHit) {
  Box("box", 0, {0, 0, 3});
  struct Case {
    Vec3 origin, direction;
    float distance;
    bool hits;
  };
  // The box spans z from 2.5 to 3.5 and reaches 0.5 to each side. That puts the limits at a
  // distance of 2.5, which still counts, and between the heights 0.49 and 0.51.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 2.5f, true},    // exactly at the face
      {{0, 0, 0}, {0, 0, 1}, 2.4f, false},   // short of it
      {{0, 0, 0}, {0, 0, 5}, 2.6f, true},    // the direction's length does not matter
      {{0, 0, 0}, {0, 0, -1}, 100, false},   // pointing away
      {{0, 0, 0}, {0, 0, 0}, 100, false},    // no direction
      {{0, 0, 3}, {0, 0, 1}, 100, false},    // starting inside
      {{0, 0.49f, 0}, {0, 0, 1}, 100, true}, // grazing inside the face
      {{0, 0.51f, 0}, {0, 0, 1}, 100, false},
      {{0, 0, 0}, {0, 0, 1}, -1, false},     // negative distance
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng().physics().Raycast(c.origin, c.direction, c.distance, 1u), c.hits)
        << c.origin.y << " " << c.direction.z << " " << c.distance;
  }
}

TEST_F(PhysicsTest, RotationScaleAndOffsetShapeTheCollider) {
  engine::Collider* box = Box("turned", 0, {0, 0, 5}, {4, 1, 1});
  // The turn makes the box span z from 3 to 7, so the ray meets it at 3. Unturned, its face would
  // be at 4.5.
  box->game_object->transform->local_rotation = engine::Quat::Euler(0, 90, 0);  // long along z
  engine::RaycastResult hit;
  ASSERT_TRUE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u, &hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);

  // The scale of 2 doubles both the radius, to 1, and the offset, to y = 2. The ray at that height
  // meets the surface at 10 - 1 = 9. Mask `2u` is layer 1, which keeps the box out.
  engine::Collider* ball = Sphere("ball", 1, {10, 0, 0}, 0.5f);
  ball->game_object->transform->local_scale = {2, 2, 2};
  ball->center = {0, 1, 0};  // scaled: one unit becomes two
  ASSERT_TRUE(eng().physics().Raycast({0, 2, 0}, {1, 0, 0}, 100, 2u, &hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_TRUE(Near(hit.normal, {-1, 0, 0}));
}

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreNotHit) {
  engine::Collider* box = Box("box", 0, {0, 0, 3});
  box->enabled = false;
  EXPECT_FALSE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u));
  EXPECT_FALSE(eng().physics().CheckSphere({0, 0, 3}, 1, 1u));
  // Enabled again before the object is deactivated, so that each of the two switches is seen to
  // block the ray by itself.
  box->enabled = true;
  eng().scene().SetActive(box->game_object, false);
  EXPECT_FALSE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u));
  eng().scene().SetActive(box->game_object, true);
  EXPECT_TRUE(eng().physics().Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u));
}

TEST_F(PhysicsTest, TheSphereTestMeasuresToTheShape) {
  Box("box", 7, {3, 0, 0});     // face at x = 2.5
  Sphere("ball", 8, {0, 0, -4}, 1);  // surface at z = -3
  // What counts is the nearest point of the shape, not its centre: 2.5 for the box, and 4 - 1 = 3
  // for the ball. The radii lie just either side of those distances.
  EXPECT_TRUE(eng().physics().CheckSphere({0, 0, 0}, 2.6f, 1u << 7));
  EXPECT_FALSE(eng().physics().CheckSphere({0, 0, 0}, 2.4f, 1u << 7));
  EXPECT_TRUE(eng().physics().CheckSphere({0, 0, 0}, 3.1f, 1u << 8));
  EXPECT_FALSE(eng().physics().CheckSphere({0, 0, 0}, 2.9f, 1u << 8));
  // The radius reaches both shapes, so only the mask can make this false.
  EXPECT_FALSE(eng().physics().CheckSphere({0, 0, 0}, 10, 1u << 9)) << "nothing on that layer";
  EXPECT_TRUE(eng().physics().CheckSphere({3, 0, 0}, 0, 1u << 7)) << "inside";
}

TEST_F(PhysicsTest, TheScriptRaycastFillsTheHitRecord) {
  engine::Collider* box = Box("box", 14, {0, 0, 3});
  const uint32_t raycast = Function("UnityEngine.Physics::Raycast(Vector3,Vector3,RaycastHit&,float,int)");
  const uint32_t record = script().Alloc(44);
  // Every word starts as a value the cast would not leave there, so a field it failed to write
  // would stand out.
  for (uint32_t i = 0; i < 44; i += 4) script().Write<uint32_t>(record + i, 0xFFFFFFFFu);

  // The mask 0x4000 is bit 14, the box's layer. The direction has length 2, yet the distance must
  // come back as 2.5 in world units, not as 1.25 lengths of the direction.
  EXPECT_TRUE(script().Call<bool>(raycast, GuestVector{0.f, 0.f, 0.f}, GuestVector{0.f, 0.f, 2.f},
                                  record, 5.0f, 0x4000));
  EXPECT_FLOAT_EQ(script().Read<float>(record + 0x08), 2.5f);      // point.z
  EXPECT_FLOAT_EQ(script().Read<float>(record + 0x14), -1.0f);     // normal.z
  EXPECT_EQ(script().Read<uint32_t>(record + 0x18), 0u);           // face index
  EXPECT_FLOAT_EQ(script().Read<float>(record + 0x1C), 2.5f);      // distance
  EXPECT_EQ(script().Read<uint32_t>(record + 0x28), box->wrapper);  // collider

  // Bit 15 matches nothing. The record still holds the earlier hit, so the zeros below show that a
  // miss clears all eleven words and leaves no stale collider for a script to read.
  EXPECT_FALSE(script().Call<bool>(raycast, GuestVector{0.f, 0.f, 0.f}, GuestVector{0.f, 0.f, 1.f},
                                   record, 5.0f, 0x8000));
  for (uint32_t i = 0; i < 44; i += 4) {
    EXPECT_EQ(script().Read<uint32_t>(record + i), 0u) << "a miss leaves an empty record";
  }
  const uint32_t check = Function("UnityEngine.Physics::CheckSphere(Vector3,float,int)");
  // The box's face is at z = 2.5, half a unit from this centre and so within 0.6.
  EXPECT_TRUE(script().Call<bool>(check, GuestVector{0.f, 0.f, 2.f}, 0.6f, 0x4000));
  EXPECT_FALSE(script().Call<bool>(check, GuestVector{0.f, 0.f, 2.f}, 0.6f, 0x8000));
}

// The unmasked cast sees every layer but the one ray casts ignore (2), and the record's
// properties read what the cast wrote.
TEST_F(PhysicsTest, TheUnmaskedRaycastSeesTheDefaultLayers) {
  // The ignored box is the nearer one, with its face at 1.5, so the cast has to look past it.
  // Layer 31 checks the top bit of the default mask.
  engine::Collider* ignored = Box("ignored", 2, {0, 0, 2});
  engine::Collider* seen = Box("seen", 31, {0, 0, 4});
  const uint32_t raycast = Function("UnityEngine.Physics::Raycast(Vector3,Vector3,RaycastHit&,float)");
  const uint32_t record = script().Alloc(44);
  ASSERT_TRUE(script().Call<bool>(raycast, GuestVector{0.f, 0.f, 0.f}, GuestVector{0.f, 0.f, 1.f},
                                  record, 10.0f));
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.RaycastHit::get_collider"), record),
            seen->wrapper);
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.RaycastHit::get_distance"), record),
                  3.5f);
  const auto point =
      script().Call<GuestVector>(Function("UnityEngine.RaycastHit::get_point"), record);
  EXPECT_TRUE(Near({point.x, point.y, point.z}, {0, 0, 3.5f}));
  // Three units reach the ignored box but stop short of the other one's face at 3.5. The same
  // record is used again, so its collider must go back to 0.
  EXPECT_FALSE(script().Call<bool>(raycast, GuestVector{0.f, 0.f, 0.f},
                                   GuestVector{0.f, 0.f, 1.f}, record, 3.0f))
      << "too short for the seen box; the ignored one does not count";
  EXPECT_EQ(script().Read<uint32_t>(record + 0x28), 0u);
  // Only the layer changes, and the same cast now stops at this box, which shows that the layer
  // alone had hidden it.
  ignored->game_object->layer = 0;
  ASSERT_TRUE(script().Call<bool>(raycast, GuestVector{0.f, 0.f, 0.f}, GuestVector{0.f, 0.f, 1.f},
                                  record, 10.0f));
  EXPECT_EQ(script().Read<uint32_t>(record + 0x28), ignored->wrapper);
  EXPECT_THROW(script().Call<float>(Function("UnityEngine.RaycastHit::get_distance"), 0u),
               managed::ManagedException);
}

// A collider's bounds are the world-aligned box around its world shape; the component finds its
// object's first collider.
TEST_F(PhysicsTest, ColliderBoundsFollowTheObject) {
  // The offset of 1 is doubled by the y scale, so the centre is at 2 + 2 = 4. The half sizes 1, 2,
  // 3 scale to 1, 4, 3, and the quarter turn swaps the first and last, giving 3, 4, 1.
  engine::Collider* box = Box("box", 0, {1, 2, 3}, {2, 4, 6});
  box->center = {0, 1, 0};
  box->game_object->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  box->game_object->transform->local_scale = {1, 2, 1};
  // A sphere stays a sphere under uneven scale and takes the largest factor: 1.5 * 3 = 4.5 on
  // every axis.
  engine::Collider* ball = Sphere("ball", 0, {0, 0, -5}, 1.5f);
  ball->game_object->transform->local_scale = {1, 3, 2};
  struct Case {
    engine::Collider* collider;
    Vec3 center, extents;
  };
  const Case cases[] = {
      {box, {1, 4, 3}, {3, 4, 1}},  // turned: x and z swap; y doubled
      {ball, {0, 0, -5}, {4.5f, 4.5f, 4.5f}},
  };
  const uint32_t bounds = Function("UnityEngine.Collider::get_bounds");
  const uint32_t max = Function("UnityEngine.Bounds::get_max");
  for (const Case& c : cases) {
    const engine::Bounds b = eng().physics().WorldBounds(*c.collider);
    EXPECT_TRUE(Near(b.center, c.center)) << c.collider->game_object->name;
    EXPECT_TRUE(Near(b.extents, c.extents)) << c.collider->game_object->name;
    const auto guest = script().Call<unity::Bounds>(bounds, c.collider->wrapper);
    EXPECT_TRUE(Near({guest.center.x, guest.center.y, guest.center.z}, c.center));
    // The bounds come back by value, but `get_max` works on an address, so they are first stored
    // in script memory. For the box, the corner is 4, 8, 4.
    const uint32_t value = script().Alloc(sizeof(unity::Bounds));
    *script().Ref<unity::Bounds>(value) = guest;
    const auto corner = script().Call<GuestVector>(max, value);
    EXPECT_TRUE(Near({corner.x, corner.y, corner.z}, c.center + c.extents));
  }
  const uint32_t collider = Function("UnityEngine.Component::get_collider");
  // The property is asked of the transform, a different component of the same object. An object
  // without a collider answers null.
  EXPECT_EQ(script().Call<uint32_t>(collider, box->game_object->transform->wrapper), box->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(collider, eng().scene().CreateGameObject("none")->transform->wrapper),
            0u);
}

TEST_F(PhysicsTest, CollidersAreComponentsOfTheirClasses) {
  engine::GameObject* go = eng().scene().CreateGameObject("thing");
  const managed::ClassHandle box_class = managed::FindClass(engine::class_name::kBoxCollider);
  const managed::ClassHandle sphere_class = managed::FindClass(engine::class_name::kSphereCollider);
  const managed::ClassHandle collider_class = managed::FindClass(engine::class_name::kCollider);
  engine::Component* box = eng().scene().AddComponent(go, box_class);
  ASSERT_NE(box, nullptr);
  // Asking for the base class finds the derived component, while a sibling class does not match.
  EXPECT_EQ(eng().scene().GetComponent(go, collider_class), box);
  EXPECT_EQ(eng().scene().GetComponent(go, sphere_class), nullptr);

  const uint32_t size = Function("UnityEngine.BoxCollider::set_size");
  script().Call(size, box->wrapper, GuestVector{2.f, 3.f, 4.f});
  EXPECT_EQ(eng().scene().FindAs<engine::Collider>(box->wrapper)->size, (Vec3{2, 3, 4}));
  const uint32_t radius = Function("UnityEngine.SphereCollider::get_radius");
  // The wrapper is a valid collider but not a sphere, so the sphere's getter must raise a managed
  // exception.
  EXPECT_THROW(script().Call<float>(radius, box->wrapper), managed::ManagedException);

  // Set before the object is copied, as the size was, so that the copy has to carry both values
  // over.
  eng().scene().FindAs<engine::Collider>(box->wrapper)->is_trigger = true;
  const uint32_t copy = eng().scene().Instantiate(go->wrapper);
  const auto* copied = dynamic_cast<engine::Collider*>(
      eng().scene().GetComponent(eng().scene().FindGameObject(copy), box_class));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, box);
  EXPECT_EQ(copied->size, (Vec3{2, 3, 4}));
  EXPECT_TRUE(copied->is_trigger);
}

TEST_F(PhysicsTest, TriggerContactsSendEnterStayAndExit) {
  const auto cls = RecorderClass("T.Volume", {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"});
  engine::Collider* volume = Box("volume", 0, {0, 0, 0}, {2, 2, 2});
  volume->is_trigger = true;
  eng().scene().AddScript(volume->game_object, cls);
  // The volume reaches x = 1 and the ball has radius 0.5, so they touch below x = 1.5. At 5 they
  // are apart, and at 1.4 they overlap by 0.1.
  engine::Collider* mover = Sphere("mover", 9, {5, 0, 0}, 0.5f);
  Step();
  EXPECT_TRUE(Calls().empty());

  mover->game_object->transform->local_position = {1.4f, 0, 0};
  // The first step after the move reports the entry and the second the stay.
  Step();
  Step();
  mover->game_object->transform->local_position = {5, 0, 0};
  // The first of these steps reports the exit. The second must add nothing, since the pair is no
  // longer in contact.
  Step();
  Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"T.Volume.OnTriggerEnter", "T.Volume.OnTriggerStay",
                                               "T.Volume.OnTriggerExit"}));
  for (uint32_t argument : arguments_) EXPECT_EQ(argument, mover->wrapper) << "the other collider";
}

TEST_F(PhysicsTest, TwoSolidCollidersSendNoTriggerMessages) {
  const auto cls = RecorderClass("T.Solid", {"OnTriggerEnter"});
  engine::Collider* a = Box("a", 0, {0, 0, 0});
  eng().scene().AddScript(a->game_object, cls);
  // The boxes overlap by half their width, so contact is certain and only the missing trigger flag
  // keeps the message away.
  Box("b", 0, {0.5f, 0, 0});
  Step();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PhysicsTest, DebugDrawingIsKeptForTheFrame) {
  const uint32_t is_debug = Function("UnityEngine.Debug::get_isDebugBuild");
  EXPECT_FALSE(script().Call<bool>(is_debug));
  eng().set_debug_build(true);
  EXPECT_TRUE(script().Call<bool>(is_debug));

  using GuestColour = unity::Colour;
  const uint32_t draw_ray = Function("UnityEngine.Debug::DrawRay(Vector3,Vector3,Color)");
  // The second vector is a direction with its length, not an end point: from 1, 0, 0 along 0, 2, 0
  // the line ends at 1, 2, 0.
  script().Call(draw_ray, GuestVector{1.f, 0.f, 0.f}, GuestVector{0.f, 2.f, 0.f},
                GuestColour{1.f, 0.f, 0.f, 1.f});
  ASSERT_EQ(eng().render().debug_lines().size(), 1u);
  EXPECT_EQ(eng().render().debug_lines()[0].end, (Vec3{1, 2, 0}));
  EXPECT_EQ(eng().render().debug_lines()[0].color, (engine::Color{1, 0, 0, 1}));
  // The list is checked after two steps, so this does not settle which of them empties it.
  Step();
  Step();
  EXPECT_TRUE(eng().render().debug_lines().empty());
}

TEST_F(PhysicsTest, FindObjectOfTypeGivesTheFirstLiveOne) {
  const auto cls = RecorderClass("T.Only", {});
  const uint32_t find = Function("UnityEngine.Object::FindObjectOfType(Type)");
  // With no instance of the class yet, the search gives null and does not throw.
  EXPECT_EQ(script().Call<uint32_t>(find, cls), 0u);
  const uint32_t first = eng().scene().AddScript(eng().scene().CreateGameObject("a"), cls)->wrapper;
  // A second instance makes the order matter: the answer must remain the one added first.
  eng().scene().AddScript(eng().scene().CreateGameObject("b"), cls);
  EXPECT_EQ(script().Call<uint32_t>(find, cls), first);
}

}  // namespace
}  // namespace engine_test
