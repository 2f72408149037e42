// The character controller's moves: against ground, walls and ceilings, up steps and slopes, its
// flags, grounded state and velocity, and the contact records script code receives during a move.
#include <cmath>

#include "engine_fixture.h"
#include "vector_near.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

using engine::CharacterController;
using engine::Vec3;


class CharacterControllerTest : public EngineTest {
 protected:
  // A box of the given centre and size (a rotation about x in degrees for a ramp).
  engine::Collider* Box(Vec3 centre, Vec3 size, float tilt = 0) {
    engine::GameObject* go = eng().scene().CreateGameObject("box");
    go->transform->local_position = centre;
    go->transform->local_rotation = engine::Quat::Euler(tilt, 0, 0);
    return eng().physics().AddBoxCollider(go, {}, size);
  }
  // A floor whose top is at y = 0.
  engine::Collider* Floor() { return Box({0, -0.5f, 0}, {40, 1, 40}); }
  // A capsule 2 high of radius 0.5 whose foot is at `foot`.
  CharacterController* Controller(Vec3 foot) {
    engine::GameObject* go = eng().scene().CreateGameObject("walker");
    go->transform->local_position = foot + Vec3{0, 1, 0};
    return eng().physics().AddCharacterController(go);
  }
  Vec3 Foot(const CharacterController* c) {
    return eng().scene().WorldPosition(c->game_object->transform) - Vec3{0, 1, 0};
  }
  // Stands the controller on what is below it (a move down that finds the ground).
  void Settle(CharacterController* c) {
    ASSERT_EQ(eng().physics().Move(*c, {0, -0.1f, 0}), CharacterController::kBelow);
  }
};

TEST_F(CharacterControllerTest, AMoveStopsAtWhatItMeetsAndSaysWhere) {
  struct Case {
    const char* what;
    Vec3 foot, motion;
    int32_t flags;
    Vec3 foot_after;
  };
  const Case cases[] = {
      {"in the open", {0, 5, 0}, {1, 0.5f, -2}, 0, {1, 5.5f, -2}},
      {"falling onto the floor", {0, 1, 0}, {0, -3, 0}, CharacterController::kBelow, {0, 0, 0}},
      {"into the wall", {0, 4, 0}, {3, 0, 0}, CharacterController::kSides, {1.5f, 4, 0}},
      {"into the ceiling", {-6, 4, 0}, {0, 3, 0}, CharacterController::kAbove, {-6, 6, 0}},
      {"down and into the wall", {0, 1, 0}, {3, -2, 0}, CharacterController::kSides | CharacterController::kBelow,
       {1.5f, 0, 0}},
  };
  Floor();
  Box({2.5f, 5, 0}, {1, 10, 1});  // a wall whose face is at x = 2
  Box({-6, 8.5f, 0}, {2, 1, 2});  // a ceiling at y = 8
  for (const Case& c : cases) {
    CharacterController* walker = Controller(c.foot);
    eng().time().delta_time = 0.5f;
    EXPECT_EQ(eng().physics().Move(*walker, c.motion), c.flags) << c.what;
    EXPECT_EQ(walker->collision_flags, c.flags) << c.what;
    EXPECT_EQ(walker->is_grounded, (c.flags & CharacterController::kBelow) != 0) << c.what;
    EXPECT_TRUE(Near(Foot(walker), c.foot_after, 1e-3f)) << c.what;
    EXPECT_TRUE(Near(walker->velocity, (c.foot_after - c.foot) * 2.0f, 1e-3f)) << c.what;
    walker->game_object->active_self = false;
  }
}

// Walking on level ground: every move ends on the ground, whether or not the controller steps
// (a move with no vertical part meets nothing below on its way, but the capsule rests on the
// floor). Moving up off the floor, or walking in the open, is not on the ground.
TEST_F(CharacterControllerTest, WalkingOnLevelGroundIsOnTheGroundEveryMove) {
  Floor();
  for (const float step_offset : {0.0f, 0.3f}) {
    SCOPED_TRACE(step_offset);
    CharacterController* walker = Controller({0, 0, 0});
    walker->step_offset = step_offset;
    Settle(walker);
    eng().time().delta_time = 0.02f;
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(eng().physics().Move(*walker, {0.05f, 0, 0.02f}), CharacterController::kBelow) << i;
      EXPECT_TRUE(walker->is_grounded) << i;
    }
    EXPECT_TRUE(Near(Foot(walker), {0.3f, 0, 0.12f}, 1e-3f));
    EXPECT_EQ(eng().physics().Move(*walker, {0.05f, 0.1f, 0}), 0) << "rising off the floor";
    EXPECT_FALSE(walker->is_grounded);
    walker->game_object->active_self = false;
  }
  CharacterController* flier = Controller({0, 3, 0});
  EXPECT_EQ(eng().physics().Move(*flier, {0.05f, 0, 0}), 0) << "in the open";
}

TEST_F(CharacterControllerTest, TriggersAndTheControllersOwnCollidersAreNoObstacles) {
  Floor()->is_trigger = true;
  CharacterController* walker = Controller({0, 1, 0});
  eng().physics().AddBoxCollider(walker->game_object, {}, {3, 3, 3});
  EXPECT_EQ(eng().physics().Move(*walker, {0, -2, 0}), 0);
  EXPECT_TRUE(Near(Foot(walker), {0, -1, 0}, 1e-3f));
}

// Each round of these tests is built 100 apart along x, out of reach of the others.
TEST_F(CharacterControllerTest, AStandingControllerStepsOntoLedgesNoHigherThanItsStepOffset) {
  struct Case {
    float ledge;
    bool climbs;
  };
  float x = 100;
  for (const Case& c : {Case{0.2f, true}, Case{0.6f, false}}) {
    x += 100;
    Box({x, -0.5f, 0}, {40, 1, 40});
    Box({x + 2.5f, c.ledge * 0.5f, 0}, {2, c.ledge, 4});  // its face at x + 1.5
    CharacterController* walker = Controller({x, 0.05f, 0});
    Settle(walker);
    const int32_t flags = eng().physics().Move(*walker, {2, -0.3f, 0});
    if (c.climbs) {
      EXPECT_EQ(flags, CharacterController::kBelow) << c.ledge;
      EXPECT_TRUE(Near(Foot(walker), {x + 2, c.ledge, 0}, 1e-3f)) << c.ledge;
    } else {
      EXPECT_EQ(flags, CharacterController::kSides | CharacterController::kBelow) << c.ledge;
      EXPECT_NEAR(Foot(walker).x, x + 1, 0.05f) << "held back by the ledge's face";
      EXPECT_NEAR(Foot(walker).y, 0.0f, 1e-3f);
    }
  }
}

TEST_F(CharacterControllerTest, ASlopeWithinTheSlopeLimitIsClimbedAndASteeperOneIsAWall) {
  float x = 100;
  for (const float tilt : {20.0f, 60.0f}) {
    x += 100;
    Box({x, -0.5f, 0}, {40, 1, 40});
    Box({x, 0, -1}, {4, 0.01f, 8}, tilt);  // a ramp rising toward -z from z = -1
    CharacterController* walker = Controller({x, 0.05f, 0});
    walker->slope_limit = 45;
    Settle(walker);
    for (int i = 0; i < 20; ++i) eng().physics().Move(*walker, {0, -0.2f, -0.1f});
    const Vec3 foot = Foot(walker);
    if (tilt < 45) {
      EXPECT_NEAR(foot.z, -2.0f, 0.1f) << "walked up the ramp";
      EXPECT_NEAR(foot.y, std::tan(tilt * 3.14159265f / 180) * 1.0f, 0.1f);
      EXPECT_TRUE(walker->is_grounded);
    } else {
      EXPECT_NEAR(foot.y, 0.0f, 1e-3f) << "stopped at the ramp's foot";
      EXPECT_GT(foot.z, -1.0f);
      EXPECT_TRUE(walker->is_grounded);
    }
  }
}

// Script code moves the controller and hears each contact during the move.
TEST_F(CharacterControllerTest, ScriptsMoveTheControllerAndReadEachContactDuringTheMove) {
  engine::Collider* floor = Floor();
  CharacterController* walker = Controller({0, 1, 0});
  const auto listener = RecorderClass("T.Walker", {"OnControllerColliderHit"});
  eng().scene().AddScript(walker->game_object, listener);

  const uint32_t move = Function("UnityEngine.CharacterController::Move(Vector3)");
  const int32_t flags = script().Call<int32_t>(move, walker->wrapper, unity::Vector3{0, -2, 0});
  EXPECT_EQ(flags, CharacterController::kBelow);
  ASSERT_EQ(Calls(), (std::vector<std::string>{"T.Walker.OnControllerColliderHit"}));
  const uint32_t hit = arguments_.at(0);
  auto read = [&](const char* name) {
    return script().Call<uint32_t>(Function((std::string("UnityEngine.ControllerColliderHit::") + name).c_str()),
                                   hit);
  };
  auto vector = [&](const char* name) {
    return Host(script().Call<unity::Vector3>(
        Function((std::string("UnityEngine.ControllerColliderHit::") + name).c_str()), hit));
  };
  EXPECT_EQ(read("get_controller"), walker->wrapper);
  EXPECT_EQ(read("get_collider"), floor->wrapper);
  EXPECT_EQ(read("get_gameObject"), floor->game_object->wrapper);
  EXPECT_EQ(read("get_transform"), floor->game_object->transform->wrapper);
  EXPECT_TRUE(Near(vector("get_point"), {0, 0, 0}, 1e-3f));
  EXPECT_TRUE(Near(vector("get_normal"), {0, 1, 0}, 1e-3f));
  EXPECT_TRUE(Near(vector("get_moveDirection"), {0, -1, 0}, 1e-3f));
  EXPECT_FLOAT_EQ(script().Call<float>(Function("UnityEngine.ControllerColliderHit::get_moveLength"), hit),
                  2.0f);
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.CharacterController::get_isGrounded"),
                                  walker->wrapper));

  Clear();
  eng().physics().Move(*walker, {0, 1, 0});
  EXPECT_TRUE(Calls().empty()) << "leaving the ground touches nothing";
  EXPECT_THROW(script().Call<float>(Function("UnityEngine.ControllerColliderHit::get_moveLength"), 0u),
               managed::ManagedException);
}

// The controller is its object's collider: Component.collider gives it (before a box added
// later), and its bounds are the box around its capsule, turned and scaled with its object.
TEST_F(CharacterControllerTest, TheControllerIsItsObjectsColliderWithTheBoundsOfItsCapsule) {
  CharacterController* walker = Controller({2, 0, -1});
  walker->center = {0.5f, 0, 0};
  walker->game_object->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
  walker->game_object->transform->local_scale = {2, 2, 2};
  eng().physics().AddBoxCollider(walker->game_object);
  const uint32_t collider = script().Call<uint32_t>(
      Function("UnityEngine.Component::get_collider"), walker->game_object->transform->wrapper);
  EXPECT_EQ(collider, walker->wrapper);
  const unity::Bounds b =
      script().Call<unity::Bounds>(Function("UnityEngine.Collider::get_bounds"), collider);
  // The centre 0.5 along the object's x (turned to -z) and doubled; height 4, radius 1.
  EXPECT_TRUE(Near(Host(b.center), {2, 1, -2}, 1e-4f));
  EXPECT_TRUE(Near(Host(b.extents), {1, 2, 1}, 1e-4f));
}

}  // namespace
}  // namespace engine_test
