// Rigid bodies moved at the fixed step (gravity, drag, kinematic and frozen bodies, the angular
// velocity), the spring joint between two bodies, the bodies in scene data, and the script
// operations that add, find and join them.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "vector_near.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::Vec3;
namespace fs = std::filesystem;

// Bodies are checked against values worked out by hand from this step of 0.02 seconds: a test
// places them, sets their fields, calls StepBodies itself and compares velocity and position. One
// step of gravity, for example, adds 9.81 x 0.02 = 0.1962 of downward speed. One test lets a whole
// engine frame decide how many steps to run instead.
constexpr float kDt = 0.02f;


class RigidBodiesTest : public EngineTest {
 protected:
  // The new object has no parent, so the local position set here is also its world position.
  engine::Rigidbody* Body(const char* name, Vec3 at) {
    engine::GameObject* go = eng().scene().CreateGameObject(name);
    go->transform->local_position = at;
    return eng().physics().AddRigidbody(go);
  }
  // Reads the position from the object's transform, which is where a step leaves its result.
  Vec3 At(const engine::Component* c) { return eng().scene().WorldPosition(c->game_object->transform); }
};

TEST_F(RigidBodiesTest, OneFixedStepMovesEachKindOfBody) {
  struct Case {
    const char* what;
    bool kinematic, gravity;
    float drag;
    Vec3 velocity;
    Vec3 velocity_after;
  };
  // The speed gained in one step, 0.1962, not the acceleration.
  const float g = 9.81f * kDt;
  // Drag divides the speed instead of subtracting from it: 3 / (1 + 5 x 0.02) = 2.727. Subtracting
  // a tenth would give 2.7, which the tolerance of 1e-4 tells apart, and could turn the speed
  // round at a large drag.
  const Case cases[] = {
      {"falling", false, true, 0, {}, {0, -g, 0}},
      {"thrown", false, true, 0, {2, 0, 0}, {2, -g, 0}},
      {"floating", false, false, 0, {0, 0, 3}, {0, 0, 3}},
      {"slowed by drag", false, false, 5, {0, 0, 3}, {0, 0, 3 / (1 + 5 * kDt)}},
      {"kinematic", true, true, 0, {1, 0, 0}, {1, 0, 0}},
  };
  // Bodies of earlier cases stay in the scene and are stepped again, but each one is checked right
  // after its own first step.
  for (const Case& c : cases) {
    engine::Rigidbody* b = Body(c.what, {1, 2, 3});
    b->is_kinematic = c.kinematic;
    b->use_gravity = c.gravity;
    b->drag = c.drag;
    b->velocity = c.velocity;
    eng().physics().StepBodies(kDt);
    EXPECT_TRUE(Near(b->velocity, c.velocity_after, 1e-4f)) << c.what;
    // The move uses the velocity after the step: a body falling from rest already drops 0.1962 x
    // 0.02 = 0.0039 in its first step, where the old velocity would give 0. A kinematic body keeps
    // its velocity of 1 and still does not move by it.
    const Vec3 moved = c.kinematic ? Vec3{} : c.velocity_after * kDt;
    EXPECT_TRUE(Near(At(b), Vec3{1, 2, 3} + moved, 1e-4f)) << c.what;
  }
}

TEST_F(RigidBodiesTest, TheAngularVelocityTurnsABodyUnlessItsRotationIsFrozen) {
  const float rate = static_cast<float>(M_PI);  // half a turn a second about y
  engine::Rigidbody* bodies[2] = {Body("spinning", {}), Body("frozen", {})};
  for (engine::Rigidbody* b : bodies) {
    b->use_gravity = false;
    b->angular_drag = 0;
    b->angular_velocity = {0, rate, 0};
  }
  bodies[1]->freeze_rotation = true;
  // 25 steps of 0.02 make 0.5 seconds, a quarter turn at this rate.
  for (int i = 0; i < 25; ++i) eng().physics().StepBodies(kDt);  // half a second
  // A quarter turn about y carries the forward axis from +z to +x. The frozen body still faces +z,
  // although it was given the same angular velocity.
  const Vec3 expected[2] = {{1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 2; ++i) {
    const auto* t = bodies[i]->game_object->transform;
    EXPECT_TRUE(Near(eng().scene().WorldRotation(t).Rotate({0, 0, 1}), expected[i], 1e-3f)) << i;
  }
  EXPECT_NEAR(bodies[0]->angular_velocity.y, rate, 1e-6f) << "no angular drag";
}

TEST_F(RigidBodiesTest, TheEngineStepsBodiesAtTheFixedStepOnlyForActiveObjects) {
  eng().time().fixed_delta_time = kDt;
  engine::Rigidbody* active = Body("active", {});
  engine::Rigidbody* asleep = Body("asleep", {});
  asleep->game_object->active_self = false;
  // A frame as long as three fixed steps has to run three of them: 9.81 x 0.02 x 3 = 0.5886 of
  // downward speed.
  Step(kDt * 3);
  EXPECT_NEAR(active->velocity.y, -9.81f * kDt * 3, 1e-4f) << "three fixed steps";
  EXPECT_EQ(asleep->velocity.y, 0.0f);
  EXPECT_EQ(At(asleep), (Vec3{}));
}

// The dragger's set-up: a kinematic carrier with the joint, pulled away from the body it holds.
TEST_F(RigidBodiesTest, ASpringJointPullsTheConnectedBodyBeyondItsMaximumDistance) {
  engine::Rigidbody* carrier = Body("carrier", {0, 0, 0});
  carrier->is_kinematic = true;
  engine::SpringJoint* joint = eng().physics().AddSpringJoint(carrier->game_object);
  joint->spring = 50;
  joint->damper = 0;
  joint->max_distance = 1;
  engine::Rigidbody* crate = Body("crate", {3, 0, 0});
  crate->use_gravity = false;
  // A mass other than 1 makes the division by mass visible in the result.
  crate->mass = 2;
  // Connecting fixes the connected anchor from where the bodies stand now: the carrier's origin is
  // (-3, 0, 0) as seen from the crate at x = 3. The joint therefore starts with no stretch,
  // although the bodies are 3 apart, so both must be in place before this call.
  eng().physics().Connect(*joint, crate);
  EXPECT_EQ(joint->connected_body, crate->wrapper);
  EXPECT_TRUE(Near(joint->connected_anchor, {-3, 0, 0}, 1e-4f)) << "the joint's anchor as the crate sees it";

  eng().physics().StepBodies(kDt);
  EXPECT_EQ(crate->velocity, (Vec3{})) << "the two points start together";

  carrier->game_object->transform->local_position = {-2, 0, 0};  // 2 apart: 1 beyond the limit
  eng().physics().StepBodies(kDt);
  // Force 50 x 1, divided by mass 2, over 0.02 seconds gives 0.5, towards the carrier on the
  // negative side.
  EXPECT_NEAR(crate->velocity.x, -50.0f * 1 / 2 * kDt, 1e-5f) << "spring x excess / mass";
  EXPECT_EQ(At(carrier), (Vec3{-2, 0, 0})) << "the kinematic carrier stays";

  // The crate has drifted by 0.01, so the two points are now 0.49 apart, under the limit of 1.
  carrier->game_object->transform->local_position = {-0.5f, 0, 0};  // within the limit
  const Vec3 before = crate->velocity;
  eng().physics().StepBodies(kDt);
  EXPECT_EQ(crate->velocity, before) << "no pull within the maximum distance";

  eng().physics().Connect(*joint, nullptr);
  EXPECT_EQ(joint->connected_body, 0u);
  // Far enough to give a strong pull if the joint still held the crate.
  carrier->game_object->transform->local_position = {-10, 0, 0};
  eng().physics().StepBodies(kDt);
  EXPECT_EQ(crate->velocity, before) << "let go";
}

TEST_F(RigidBodiesTest, TheDamperResistsTheBodiesPartingAndActsOnBothFreeBodies) {
  engine::Rigidbody* a = Body("a", {0, 0, 0});
  engine::Rigidbody* b = Body("b", {0, 0, 2});
  for (engine::Rigidbody* body : {a, b}) body->use_gravity = false;
  engine::SpringJoint* joint = eng().physics().AddSpringJoint(a->game_object);
  joint->anchor = {0, 0, 1};
  eng().physics().Connect(*joint, b);
  EXPECT_TRUE(Near(joint->connected_anchor, {0, 0, -1}, 1e-4f));
  b->game_object->transform->local_position = {0, 0, 3};  // stretched by 1
  // With no spring, the stretch of 1 gives no force of its own and what is measured is the damper
  // alone.
  joint->spring = 0;
  joint->damper = 4;
  b->velocity = {0, 0, 1};  // parting at 1 a second
  eng().physics().StepBodies(kDt);
  // Damper 4 x parting speed 1 gives a force of 4, so in 0.02 seconds b slows by 0.08 to 0.92 and
  // a gains the same 0.08.
  EXPECT_NEAR(b->velocity.z, 1 - 4 * kDt, 1e-5f);
  EXPECT_NEAR(a->velocity.z, 4 * kDt, 1e-5f) << "the equal and opposite force";
}

TEST_F(RigidBodiesTest, AColliderMovesWithTheBodyOfItsObjectOrOfAnObjectAboveIt) {
  engine::Rigidbody* body = Body("body", {});
  engine::GameObject* part = eng().scene().CreateGameObject("part");
  // The part has no body of its own, so the search for its collider's body has to go up to the
  // parent.
  eng().scene().SetParent(part->transform, body->game_object->transform);
  engine::Collider* own = eng().physics().AddBoxCollider(body->game_object);
  engine::Collider* child = eng().physics().AddSphereCollider(part);
  engine::Collider* loose = eng().physics().AddBoxCollider(eng().scene().CreateGameObject("loose"));
  EXPECT_EQ(eng().physics().AttachedBody(*own), body);
  EXPECT_EQ(eng().physics().AttachedBody(*child), body);
  EXPECT_EQ(eng().physics().AttachedBody(*loose), nullptr);
}

// Script code: the drag start of a pointer dragger, step by step.
TEST_F(RigidBodiesTest, ScriptsAddBodiesByNameFindThemThroughARayAndJoinThem) {
  engine::Rigidbody* crate = Body("crate", {0, 0, 5});
  eng().physics().AddBoxCollider(crate->game_object);
  engine::GameObject* wall = eng().scene().CreateGameObject("wall");
  wall->transform->local_position = {0, 0, -5};
  eng().physics().AddBoxCollider(wall);

  const uint32_t cast = Function("UnityEngine.Physics::Raycast(Vector3,Vector3,RaycastHit&,float)");
  const uint32_t hit_body = Function("UnityEngine.RaycastHit::get_rigidbody");
  // The hit is an out parameter, so it needs memory the script side can address. Both casts write
  // to this one block, and the second must clear the body left there by the first.
  const uint32_t hit = script().Alloc(sizeof(unity::RaycastHit));
  ASSERT_TRUE(script().Call<bool>(cast, unity::Vector3{0, 0, 0}, unity::Vector3{0, 0, 1}, hit, 100.0f));
  EXPECT_EQ(script().Call<uint32_t>(hit_body, hit), crate->wrapper);
  ASSERT_TRUE(script().Call<bool>(cast, unity::Vector3{0, 0, 0}, unity::Vector3{0, 0, -1}, hit, 100.0f));
  EXPECT_EQ(script().Call<uint32_t>(hit_body, hit), 0u) << "a collider without a body";

  const uint32_t carrier = eng().scene().CreateGameObject("carrier")->wrapper;
  const uint32_t add = Function("UnityEngine.GameObject::AddComponent(string)");
  const uint32_t body = script().Call<uint32_t>(add, carrier, script().NewString("Rigidbody"));
  const uint32_t joint = script().Call<uint32_t>(add, carrier, script().NewString("SpringJoint"));
  ASSERT_NE(eng().scene().FindAs<engine::Rigidbody>(body), nullptr);
  auto* spring = eng().scene().FindAs<engine::SpringJoint>(joint);
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Component::get_rigidbody"), joint), body);
  const uint32_t box =
      script().Call<uint32_t>(add, carrier, script().NewString("UnityEngine.BoxCollider"));
  EXPECT_NE(eng().scene().FindAs<engine::Collider>(box), nullptr) << "a class's full name";
  EXPECT_EQ(script().Call<uint32_t>(add, carrier, script().NewString("Hovercraft")), 0u);
  EXPECT_EQ(script().logs().matching("no component class \"Hovercraft\"").size(), 1u);

  const uint32_t connect = Function("UnityEngine.Joint::set_connectedBody");
  script().Call(connect, joint, crate->wrapper);
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Joint::get_connectedBody"), joint),
            crate->wrapper);
  // The carrier at the origin, seen from the crate at z = 5.
  EXPECT_TRUE(Near(spring->connected_anchor, {0, 0, -5}, 1e-4f));
  script().Call(connect, joint, 0u);
  EXPECT_EQ(spring->connected_body, 0u);
  // The carrier does have a Rigidbody, but its game object is not accepted in the body's place.
  EXPECT_THROW(script().Call(connect, joint, carrier), managed::ManagedException)
      << "a game object is no body";
}

TEST_F(RigidBodiesTest, SceneDataDeclaresBodiesAndJoinsAJointToItsConnectedBody) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("zandrel-bodies-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Scenes");
  // The hook stands before the crate it is joined to, so the reference points forward in the file.
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is loaded.
  std::ofstream(root / "Scenes/Yard.scene.toml") << R"(
[[object]]
id = "hook"
name = "Hook"
position = [0, 4, 0]

  [[object.component]]
  type = "SpringJoint"
  anchor = [0, -1, 0]
  connected_body = "crate"
  spring = 25
  max_distance = 0.5

[[object]]
id = "crate"
name = "Crate"
position = [0, 1, 0]

  [[object.component]]
  type = "Rigidbody"
  mass = 3
  drag = 0.5
  is_kinematic = true
  center_of_mass = [0, 0.25, 0]
)";
  eng().scenes().set_data_folder(root);
  ASSERT_TRUE(eng().scenes().LoadSceneNow("Yard", &script().ctx()))
      << eng().scenes().last_error().Text();
  fs::remove_all(root);
  engine::GameObject* crate = eng().scene().FindByName("Crate");
  engine::GameObject* hook = eng().scene().FindByName("Hook");
  ASSERT_TRUE(crate && hook);
  // The first component declared in the file is at index 1, since index 0 is already taken on a
  // new object.
  auto* body = dynamic_cast<engine::Rigidbody*>(crate->components.at(1));
  auto* joint = dynamic_cast<engine::SpringJoint*>(hook->components.at(1));
  ASSERT_TRUE(body && joint);
  EXPECT_EQ(body->mass, 3.0f);
  EXPECT_EQ(body->drag, 0.5f);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_EQ(body->center_of_mass, (Vec3{0, 0.25f, 0}));
  EXPECT_EQ(joint->spring, 25.0f);
  EXPECT_EQ(joint->max_distance, 0.5f);
  EXPECT_EQ(joint->connected_body, body->wrapper);
  // The hook's anchor is at y = 4 - 1 = 3, which is 2 above the crate at y = 1. Measured before
  // the crate was placed, it would have been 3.
  EXPECT_TRUE(Near(joint->connected_anchor, {0, 2, 0}, 1e-4f)) << "placed after the crate was";
}

}  // namespace
}  // namespace engine_test
