// Turning, moving and looking of transforms, their Euler angles, own axes and space conversions,
// Instantiate at a pose, delayed Destroy and the log with a context object, through the
// UnityEngine module's guest functions.
#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "vector_near.h"
#include "script/value_types.h"
#include "unity_engine.h"

namespace engine_test {
namespace {

using Vec3Value = unity::Vector3;
using QuatValue = unity::Quaternion;

// Drives transforms, Instantiate, Destroy and Debug logging by calling guest functions with
// wrappers, then compares what comes back with worked-out poses. Guest turns host vectors and
// quaternions into argument values, Host turns results back, and Near compares them within a
// tolerance. Several tests start from a child whose parent is turned a quarter about y, so a
// mix-up of own and world axes shows. The Destroy test steps frames by hand, since delays are
// measured in the engine's game time.
Vec3Value Guest(engine::Vec3 v) { return {v.x, v.y, v.z}; }
QuatValue Guest(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }

class TransformOperationsTest : public EngineTest {
 protected:
  // A transform at `position` under a parent turned a quarter about y, so that its own axes and
  // the world's differ.
  engine::Transform* TurnedChild(engine::Vec3 position = {}) {
    // A quarter turn about y takes +z to +x and +x to -z, so the child's forward is world +x and
    // its right is world -z.
    engine::GameObject* parent = eng().scene().CreateGameObject("parent");
    parent->transform->local_rotation = engine::Quat::Euler(0, 90, 0);
    engine::GameObject* child = eng().scene().CreateGameObject("child");
    // Parented without keeping world values, so the child's local rotation stays as it was and it
    // takes on the parent's turn; keeping them would leave it facing world +z.
    eng().scene().SetParent(child->transform, parent->transform, false);
    // Placed after parenting: given before, the position would count as local and be turned with
    // the parent.
    eng().scene().SetWorldPosition(child->transform, position);
    return child->transform;
  }
  engine::Vec3 Forward(engine::Transform* t) {
    return Host(script().Call<Vec3Value>(Function("UnityEngine.Transform::get_forward"), t->wrapper));
  }
  engine::Vec3 Position(engine::Transform* t) {
    return Host(script().Call<Vec3Value>(Function("UnityEngine.Transform::get_position"), t->wrapper));
  }
};

TEST_F(TransformOperationsTest, RotateTurnsAboutTheOwnOrTheWorldAxes) {
  // The values for the Space argument: 0 turns or moves along the world axes, 1 along the own
  // ones.
  constexpr int32_t kWorld = 0, kSelf = 1;
  struct Case {
    const char* symbol;
    bool with_space;
    int32_t space;
    engine::Vec3 expected_forward;  // of a transform already turned a quarter about y
  };
  // A quarter turn about x: about the own x axis (world -z) the forward axis (world +x) tips
  // down to -y; about the world's x axis, which it lies along, it stays.
  const Case cases[] = {
      {"UnityEngine.Transform::Rotate(Vector3)", false, 0, {0, -1, 0}},
      {"UnityEngine.Transform::Rotate(Vector3,Space)", true, kSelf, {0, -1, 0}},
      {"UnityEngine.Transform::Rotate(Vector3,Space)", true, kWorld, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::Transform* t = TurnedChild();
    EXPECT_TRUE(Near(Forward(t), {1, 0, 0})) << c.symbol;
    // About the world x axis the forward stays put, so a Rotate that did nothing would pass the
    // forward check; the changed up axis shows that the turn took place.
    const engine::Vec3 up_before = eng().scene().Up(t);
    if (c.with_space) {
      script().Call(Function(c.symbol), t->wrapper, Vec3Value{90, 0, 0}, c.space);
    } else {
      script().Call(Function(c.symbol), t->wrapper, Vec3Value{90, 0, 0});
    }
    EXPECT_TRUE(Near(Forward(t), c.expected_forward)) << c.symbol << " space " << c.space;
    EXPECT_FALSE(Near(eng().scene().Up(t), up_before)) << c.symbol;
  }
  // Three floats are Euler angles about the own axes; an axis and an angle turn about the own
  // axis too.
  engine::Transform* t = TurnedChild();
  script().Call(Function("UnityEngine.Transform::Rotate(float,float,float)"), t->wrapper, 0.0f, 90.0f,
                0.0f);
  EXPECT_TRUE(Near(Forward(t), {0, 0, -1}));
  script().Call(Function("UnityEngine.Transform::Rotate(Vector3,float)"), t->wrapper,
                Vec3Value{0, 1, 0}, -90.0f);
  EXPECT_TRUE(Near(Forward(t), {1, 0, 0}));
}

TEST_F(TransformOperationsTest, RotateAroundMovesAndTurns) {
  engine::GameObject* go = eng().scene().CreateGameObject("orbiter");
  go->transform->local_position = {2, 0, 0};
  // The offset from the pivot is (2, 0, 0) - (1, 0, 0) = (1, 0, 0); a quarter about y makes it (0,
  // 0, -1), which added to the pivot gives (1, 0, -1). The same turn takes the forward from +z to
  // +x.
  script().Call(Function("UnityEngine.Transform::RotateAround(Vector3,Vector3,float)"),
                go->transform->wrapper, Vec3Value{1, 0, 0}, Vec3Value{0, 1, 0}, 90.0f);
  EXPECT_TRUE(Near(Position(go->transform), {1, 0, -1}));
  EXPECT_TRUE(Near(Forward(go->transform), {1, 0, 0}));
}

TEST_F(TransformOperationsTest, TranslateMovesAlongTheOwnAxesUnscaledByDefault) {
  engine::Transform* t = TurnedChild({1, 2, 3});
  t->parent->local_scale = {5, 5, 5};  // the step is not scaled
  // Scaling the parent also moves the child, from (1, 2, 3) to (5, 10, 15), so it is put back
  // before the steps are measured.
  eng().scene().SetWorldPosition(t, {1, 2, 3});
  // One unit along the own z is one along world +x, so x goes from 1 to 2; a step scaled by the
  // parent would end at 6.
  script().Call(Function("UnityEngine.Transform::Translate(Vector3)"), t->wrapper, Vec3Value{0, 0, 1});
  EXPECT_TRUE(Near(Position(t), {2, 2, 3}));
  script().Call(Function("UnityEngine.Transform::Translate(float,float,float)"), t->wrapper, 0.0f, 0.0f,
                -1.0f);
  EXPECT_TRUE(Near(Position(t), {1, 2, 3}));
  script().Call(Function("UnityEngine.Transform::Translate(Vector3,Space)"), t->wrapper,
                Vec3Value{0, 0, 1}, 0);
  EXPECT_TRUE(Near(Position(t), {1, 2, 4}));
}

TEST_F(TransformOperationsTest, LookAtPointsTheForwardAxisAtTheTarget) {
  engine::GameObject* eye = eng().scene().CreateGameObject("eye");
  engine::GameObject* target = eng().scene().CreateGameObject("target");
  eye->transform->local_position = {1, 1, 1};
  target->transform->local_position = {1, 1, -4};
  script().Call(Function("UnityEngine.Transform::LookAt(Transform)"), eye->transform->wrapper,
                target->transform->wrapper);
  EXPECT_TRUE(Near(Forward(eye->transform), {0, 0, -1}));
  EXPECT_TRUE(Near(eng().scene().Up(eye->transform), {0, 1, 0}));

  // (4, 5, 1) - (1, 1, 1) = (3, 4, 0), of length 5, hence the forward (0.6, 0.8, 0).
  script().Call(Function("UnityEngine.Transform::LookAt(Vector3)"), eye->transform->wrapper,
                Vec3Value{4, 5, 1});
  EXPECT_TRUE(Near(Forward(eye->transform), {0.6f, 0.8f, 0}));
  // With an up direction of its own: the up axis leans toward it.
  script().Call(Function("UnityEngine.Transform::LookAt(Vector3,Vector3)"), eye->transform->wrapper,
                Vec3Value{1, 1, 5}, Vec3Value{1, 0, 0});
  EXPECT_TRUE(Near(Forward(eye->transform), {0, 0, 1}));
  EXPECT_TRUE(Near(eng().scene().Up(eye->transform), {1, 0, 0}));
  // A target where the transform stands leaves the rotation as it was.
  script().Call(Function("UnityEngine.Transform::LookAt(Vector3)"), eye->transform->wrapper,
                Vec3Value{1, 1, 1});
  EXPECT_TRUE(Near(Forward(eye->transform), {0, 0, 1}));
  // A null target transform raises a managed exception, unlike a target at the own position, which
  // has no effect.
  EXPECT_THROW(script().Call(Function("UnityEngine.Transform::LookAt(Transform)"),
                             eye->transform->wrapper, 0u),
               managed::ManagedException);
}

TEST_F(TransformOperationsTest, EulerAnglesSetAndReadBackInWorldAndLocalSpace) {
  // Angles need a wider tolerance than the default 1e-5: floats near 200 are already about 1.5e-5
  // apart.
  constexpr float kDegrees = 1e-3f;
  engine::Transform* t = TurnedChild();
  script().Call(Function("UnityEngine.Transform::set_eulerAngles"), t->wrapper, Vec3Value{30, 200, 0});
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(Function("UnityEngine.Transform::get_eulerAngles"),
                                                 t->wrapper)),
                   {30, 200, 0}, kDegrees));
  // The parent gives 90 of the 200 degrees about y, so 110 are left for the local angle; the 30
  // about x is not changed by a parent turned about y.
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(
                       Function("UnityEngine.Transform::get_localEulerAngles"), t->wrapper)),
                   {30, 110, 0}, kDegrees));
  // Local -45 on top of the parent's 90 makes 45 in the world; the forward then lies halfway
  // between +z and +x.
  script().Call(Function("UnityEngine.Transform::set_localEulerAngles"), t->wrapper,
                Vec3Value{0, -45, 0});
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(Function("UnityEngine.Transform::get_eulerAngles"),
                                                 t->wrapper)),
                   {0, 45, 0}, kDegrees));
  EXPECT_TRUE(Near(Forward(t), {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
}

TEST_F(TransformOperationsTest, PointsAndDirectionsConvertBetweenOwnAndWorldSpace) {
  engine::Transform* t = TurnedChild({10, 0, 0});
  t->local_scale = {2, 2, 2};
  const uint32_t to_world = Function("UnityEngine.Transform::TransformPoint(Vector3)");
  const uint32_t to_own = Function("UnityEngine.Transform::InverseTransformPoint(Vector3)");
  // The point is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by (10, 0, 0) to (12, 0, 0);
  // the inverse has to undo these in the opposite order.
  const engine::Vec3 world = Host(script().Call<Vec3Value>(to_world, t->wrapper, Vec3Value{0, 0, 1}));
  EXPECT_TRUE(Near(world, {12, 0, 0}));
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(to_own, t->wrapper, Guest(world))), {0, 0, 1}));
  const engine::Vec3 direction = Host(script().Call<Vec3Value>(
      Function("UnityEngine.Transform::TransformDirection(Vector3)"), t->wrapper, Vec3Value{0, 0, 1}));
  EXPECT_TRUE(Near(direction, {1, 0, 0})) << "a direction is neither scaled nor moved";
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(
                       Function("UnityEngine.Transform::InverseTransformDirection(Vector3)"),
                       t->wrapper, Guest(direction))),
                   {0, 0, 1}));
  EXPECT_TRUE(Near(Host(script().Call<Vec3Value>(Function("UnityEngine.Transform::get_right"),
                                                 t->wrapper)),
                   {0, 0, -1}));
  const unity::Matrix4x4 m =
      script().Call<unity::Matrix4x4>(Function("UnityEngine.Transform::get_localToWorldMatrix"), t->wrapper);
  EXPECT_TRUE(Near(unity::FromGuest(m).MultiplyPoint3x4({0, 0, 1}), {12, 0, 0}));
}

TEST_F(TransformOperationsTest, DetachChildrenKeepsTheirWorldPlaces) {
  engine::GameObject* parent = eng().scene().CreateGameObject("parent");
  parent->transform->local_position = {5, 0, 0};
  engine::GameObject* a = eng().scene().CreateGameObject("a");
  engine::GameObject* b = eng().scene().CreateGameObject("b");
  eng().scene().SetParent(a->transform, parent->transform, false);
  eng().scene().SetParent(b->transform, parent->transform, false);
  a->transform->local_position = {1, 0, 0};
  // Two children, so that detaching has to get past the first one. Child a stands at 5 + 1 = 6 in
  // the world, and that becomes its local position once it has no parent.
  script().Call(Function("UnityEngine.Transform::DetachChildren"), parent->transform->wrapper);
  EXPECT_TRUE(parent->transform->children.empty());
  EXPECT_EQ(a->transform->parent, nullptr);
  EXPECT_EQ(b->transform->parent, nullptr);
  EXPECT_TRUE(Near(a->transform->local_position, {6, 0, 0}));
}

TEST_F(TransformOperationsTest, InstantiateAtAPoseSetsTheCopysRootBeforeItAwakes) {
  engine::GameObject* parent = eng().scene().CreateGameObject("parent");
  // The original's parent stands at 100, so a copy left under it with the pose taken as local
  // would end up far from (1, 2, 3).
  parent->transform->local_position = {100, 0, 0};
  engine::GameObject* original = eng().scene().CreateGameObject("prefab");
  eng().scene().SetParent(original->transform, parent->transform, false);
  engine::GameObject* child = eng().scene().CreateGameObject("part");
  eng().scene().SetParent(child->transform, original->transform, false);
  child->transform->local_position = {0, 0, 1};
  eng().scene().AddScript(original, RecorderClass("Spawned", {"Awake"}));
  // Drops what has been recorded so far, so the one Awake expected below is the copy's.
  Clear();

  const engine::Quat quarter = engine::Quat::Euler(0, 90, 0);
  const uint32_t copy = script().Call<uint32_t>(
      Function("UnityEngine.Object::Instantiate(Object,Vector3,Quaternion)"), original->wrapper,
      Vec3Value{1, 2, 3}, Guest(quarter));
  engine::GameObject* made = eng().scene().FindGameObject(copy);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, original);
  EXPECT_EQ(made->transform->parent, nullptr);
  EXPECT_TRUE(Near(Position(made->transform), {1, 2, 3}));
  ASSERT_EQ(made->transform->children.size(), 1u);
  // The part keeps its local (0, 0, 1); the quarter turn of the copied root makes that (1, 0, 0),
  // so it stands at (1, 2, 3) + (1, 0, 0).
  EXPECT_TRUE(Near(Position(made->transform->children[0]), {2, 2, 3}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Spawned.Awake"}));
  // A null original gives null back and raises nothing.
  EXPECT_EQ(script().Call<uint32_t>(Function("UnityEngine.Object::Instantiate(Object,Vector3,Quaternion)"),
                                    0u, Vec3Value{}, Guest(engine::Quat{})),
            0u);
}

TEST_F(TransformOperationsTest, DestroyAfterADelayWaitsForTheGameTime) {
  const uint32_t destroy_after = Function("UnityEngine.Object::Destroy(Object,float)");
  struct Case {
    float delay;
    int frames_alive;  // whole frames of 0.1 s after which it is still there
  };
  // With frames of 0.1 s a delay of 0.25 survives 0.2 and ends at 0.3, so two whole frames alive;
  // 0.95 lasts nine. Both fall between frame ends, so float rounding cannot shift the count. Zero
  // and negative delays end with the first frame.
  const Case cases[] = {{0.0f, 0}, {-1.0f, 0}, {0.25f, 2}, {0.95f, 9}};
  for (const Case& c : cases) {
    engine::GameObject* go = eng().scene().CreateGameObject("doomed");
    const uint32_t wrapper = go->wrapper;
    script().Call(destroy_after, wrapper, c.delay);
    EXPECT_TRUE(eng().scene().IsAlive(wrapper)) << c.delay << ": not before the frame ends";
    for (int i = 0; i < c.frames_alive; ++i) {
      Step(0.1f);
      EXPECT_TRUE(eng().scene().IsAlive(wrapper)) << c.delay << " after frame " << i + 1;
    }
    Step(0.1f);
    EXPECT_FALSE(eng().scene().IsAlive(wrapper)) << c.delay;
  }
  // The delay runs in game time: a stopped clock keeps the object.
  // Only wrappers are kept: a destroyed object's record is freed.
  const uint32_t kept = eng().scene().CreateGameObject("kept")->wrapper;
  script().Call(destroy_after, kept, 0.05f);
  // At scale 0 five frames add no game time, though a delay of 0.05 would be over after one
  // running frame.
  eng().time().time_scale = 0.0f;
  for (int i = 0; i < 5; ++i) Step(0.1f);
  EXPECT_TRUE(eng().scene().IsAlive(kept));
  eng().time().time_scale = 1.0f;
  Step(0.1f);
  EXPECT_FALSE(eng().scene().IsAlive(kept));
  // Null, and an object destroyed before its time, are no fault.
  script().Call(destroy_after, 0u, 1.0f);
  const uint32_t early = eng().scene().CreateGameObject("early")->wrapper;
  // Due 0.15 s from here, so the second of the two frames below passes that time with the object
  // already gone.
  script().Call(destroy_after, early, 0.15f);
  eng().scene().Destroy(early);
  Step(0.1f);
  Step(0.1f);
  EXPECT_FALSE(eng().scene().IsAlive(early));
}

TEST_F(TransformOperationsTest, LogWithAContextObjectWritesTheMessage) {
  engine::GameObject* context = eng().scene().CreateGameObject("speaker");
  const char* symbols[] = {"UnityEngine.Debug::Log(object,Object)",
                           "UnityEngine.Debug::LogWarning(object,Object)",
                           "UnityEngine.Debug::LogError(object,Object)"};
  for (const char* symbol : symbols) {
    // The symbol in the text keeps the three messages apart, so a count of one means that this
    // call wrote its message once.
    const std::string text = std::string("said through ") + symbol;
    script().Call(Function(symbol), managed::NewStringUtf8(text).address, context->wrapper);
    EXPECT_EQ(script().logs().matching(text).size(), 1u) << symbol;
  }
  // A null message is logged as the word Null, and a null context is accepted.
  script().Call(Function("UnityEngine.Debug::Log(object,Object)"), 0u, 0u);
  EXPECT_FALSE(script().logs().matching("Null").empty());
}

}  // namespace
}  // namespace engine_test
