// AxisLookController's modes and clamps on scripted axes, and DelayedModeSwitch's table over its
// activations, its every-time flag, its actions and its target's kind.
#include "axis_look_controller.h"
#include "delayed_mode_switch.h"
#include "filters_fixture.h"
#include "player/engine/animation.h"
#include "player/engine/physics.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;

// Each test drives the controller's functions directly through the script runtime, with no frame
// stepped, so the rotation read back comes from that one call alone.
class AxisLookTest : public FiltersFixture {
 protected:
  // Reads the rotation back from the scene in degrees. A negative pitch comes back wrapped, which
  // is why the table expects 357 for -3 and 340 for -20.
  engine::Vec3 Euler(engine::GameObject* go) {
    return eng().scene().WorldRotation(go->transform).EulerAngles();
  }
};

// The second angle grows by axis times sensitivity, is clamped, and becomes the pitch with its
// sign turned. In the first row 0 + 1 * 3 = 3 gives pitch 357, and yaw is 10 + 1 * 2 = 12. In the
// second, 19 + 3 = 22 is held at 20. Mode -1 gives what mode 2 would: pitch only, yaw left at 10.
TEST_F(AxisLookTest, EachModeReadsItsAxesAndHoldsTheSecondAngleWithinItsLimits) {
  struct Case {
    int32_t mode;
    float x, y;           // the axes
    float angle_before;   // secondAxisAngle
    float expect_angle;   // afterwards
    engine::Vec3 expect;  // the Euler angles afterwards (from yaw 10)
  };
  // Sensitivities 2 and 3, limits of the second angle -20..20.
  const std::vector<Case> cases = {
      {0, 1.0f, 1.0f, 0.0f, 3.0f, {357.0f, 12.0f, 0.0f}},
      {0, 0.0f, 1.0f, 19.0f, 20.0f, {340.0f, 10.0f, 0.0f}},    // clamped at the upper limit
      {1, 1.0f, 1.0f, 5.0f, 5.0f, {0.0f, 12.0f, 0.0f}},        // relative turn, angle untouched
      {2, 1.0f, -1.0f, -19.0f, -20.0f, {20.0f, 10.0f, 0.0f}},  // clamped at the lower limit
      {-1, 1.0f, 1.0f, 0.0f, 3.0f, {357.0f, 10.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    engine::GameObject* go = MakeObject("Looker");
    eng().scene().SetWorldRotation(go->transform, engine::Quat::Euler(0.0f, 10.0f, 0.0f));
    const gref<AxisLookController> look(AddBehaviour(go, "AxisLookController"));
    look->lookMode = c.mode;
    look->firstAxisSensitivity = 2.0f;
    look->secondAxisSensitivity = 3.0f;
    look->firstAxisMin = 5.0f;  // never read
    look->firstAxisMax = 6.0f;
    look->secondAxisMin = -20.0f;
    look->secondAxisMax = 20.0f;
    look->secondAxisAngle = c.angle_before;
    RightStick(c.x, c.y);
    // The recording spans a single update, so the axis reads counted below belong to it and not to
    // the object's set-up.
    scripting::StartStubCallRecord();
    script().Call(fn::AxisLookController_Update, look.address);
    const Calls calls = scripting::StopStubCallRecord();
    EXPECT_FLOAT_EQ(look->secondAxisAngle.get(), c.expect_angle);
    const engine::Vec3 e = Euler(go);
    EXPECT_NEAR(e.x, c.expect.x, 1e-3f);
    EXPECT_NEAR(e.y, c.expect.y, 1e-3f);
    // A roll reported as 360 is the same turn as 0; adding 360 and taking the remainder folds it
    // to 0 before the comparison.
    EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), c.expect.z, 1e-3f);
    const size_t axes = CallsOf(calls, "UnityEngine.Input::GetAxis(string)").size();
    // Only mode 0 needs both axes. The single-axis modes must not even query the other one.
    EXPECT_EQ(axes, c.mode == 0 ? 2u : 1u);
    eng().scene().DestroyImmediate(go->wrapper, &script().ctx());
  }
}

// Without a body the setter must not be called at all, so the calls are counted. With one, the
// resulting flag on the body is checked instead.
TEST_F(AxisLookTest, StartLocksTheBodyWhenThereIsOne) {
  engine::GameObject* bare = MakeObject("Bare");
  const uint32_t plain = AddBehaviour(bare, "AxisLookController");
  scripting::StartStubCallRecord();
  script().Call(fn::AxisLookController_Start, plain);
  EXPECT_EQ(
      CallsOf(scripting::StopStubCallRecord(), "UnityEngine.Rigidbody::set_freezeRotation").size(),
      0u);
  engine::GameObject* bodied = MakeObject("Bodied");
  engine::Rigidbody* body = eng().physics().AddRigidbody(bodied);
  script().Call(fn::AxisLookController_Start, AddBehaviour(bodied, "AxisLookController"));
  EXPECT_TRUE(body->freeze_rotation);
}

class DelayedModeSwitchTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    // A fatal assertion in the base set-up returns only from that function, so this must stop here
    // before using an engine that may not be up.
    if (HasFatalFailure()) return;
    own_ = MakeObject("Switch");
    switch_ = gref<DelayedModeSwitch>(AddBehaviour(own_, "DelayedModeSwitch"));
  }
  // Sends one activation and returns the engine calls made during it. An exception from the script
  // passes through to the caller.
  Calls Activate() {
    scripting::StartStubCallRecord();
    script().Call(fn::DelayedModeSwitch_ActivateOnMessage, switch_.address, 0u);
    return scripting::StopStubCallRecord();
  }
  engine::GameObject* own_ = nullptr;
  gref<DelayedModeSwitch> switch_;
};

// Without the flag the action runs only when the decrement lands exactly on zero: 3 goes 2, 1, 0
// and acts on the third, while 0 goes to -1 and never acts. Modes 6 and -1 do nothing even when an
// action is due.
TEST_F(DelayedModeSwitchTest, TheActionRunsWhenTheCountReachesZeroOrEveryTime) {
  struct Case {
    int32_t left;
    bool every;
    int32_t mode;
    std::vector<bool> runs;  // per activation
  };
  const std::vector<Case> cases = {
      {1, false, 5, {true, false, false}}, {3, false, 5, {false, false, true}},
      {0, false, 5, {false, false}},       {-2, false, 5, {false}},
      {1, true, 5, {true, true, true}},    {1, false, 6, {false}},
      {1, true, -1, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + (c.every ? " every" : "") + " mode " +
                 std::to_string(c.mode));
    switch_->activationsLeft = c.left;
    switch_->actEveryTime = c.every;
    switch_->actionMode = c.mode;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      // Mode 5 switches off the switch's own object, as no target is set, so it is made active
      // again or a later activation could not show a change.
      eng().scene().SetActive(own_, true, &script().ctx());
      const Calls calls = Activate();
      // The count drops on each activation, whether or not an action runs, and keeps falling below
      // zero: -2 becomes -3.
      EXPECT_EQ(switch_->activationsLeft.get(), c.left - static_cast<int32_t>(i) - 1);
      EXPECT_EQ(CallsOf(calls, "UnityEngine.GameObject::SetActive").size(), c.runs[i] ? 1u : 0u)
          << i;
      EXPECT_EQ(own_->active_self, !c.runs[i]) << i;
    }
  }
}

// One switch and one target serve all the steps in turn, so the order matters: the replacement
// comes last because it destroys the target.
TEST_F(DelayedModeSwitchTest, EachActionOnATargetOfEachKind) {
  engine::GameObject* other = MakeObject("Other");
  const uint32_t other_wrapper = other->wrapper;  // the engine record dies with the target
  const uint32_t behaviour = AddBehaviour(other, "AxisLookController");
  // A component that is neither a game object nor a behaviour.
  const uint32_t renderer = render().AddRenderer(other)->wrapper;
  engine::GameObject* prefab = MakeObject("Template");
  eng().scene().SetWorldPosition(other->transform, {1, 2, 3});
  struct Case {
    const char* name;
    uint32_t target;
    uint32_t mode;
    std::string call;  // the engine call the action makes on the target's object
    bool reaches;      // it is made
  };
  const std::vector<Case> cases = {
      {"message to the behaviour's object", behaviour, 0, "GameObject::SendMessage(string)", true},
      {"activate the object", other->wrapper, 2, "GameObject::SetActive", true},
      {"enable the behaviour", behaviour, 3, "Behaviour::set_enabled", true},
      {"enable a game object", other->wrapper, 3, "Behaviour::set_enabled", false},
      {"enable another kind", renderer, 3, "Behaviour::set_enabled", false},
      {"deactivate", other->wrapper, 5, "GameObject::SetActive", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    switch_->targetObject = gref<Object>(c.target);
    switch_->actionMode = static_cast<int32_t>(c.mode);
    // Keeps the action due whatever the count has fallen to; the flag stays set for the steps
    // after the loop as well.
    switch_->actEveryTime = true;
    const Calls calls = Activate();
    const Calls made = CallsOf(calls, "UnityEngine." + c.call);
    // Fatal on a mismatch, since the first call is indexed just below.
    ASSERT_EQ(made.size(), c.reaches ? 1u : 0u);
    if (c.reaches) {
      // The first argument is the instance the call is made on: the game object for messages and
      // activation, the behaviour itself for enabling.
      const uint32_t on = made[0].arguments[0].word();
      EXPECT_TRUE(on == other->wrapper || on == behaviour) << on;
    }
  }
  // Another kind of target leaves no game object: the engine's activation warns of none.
  switch_->targetObject = gref<Object>(renderer);
  switch_->actionMode = 5;
  const Calls none = Activate();
  ASSERT_EQ(CallsOf(none, "UnityEngine.GameObject::SetActive").size(), 1u);
  EXPECT_EQ(CallsOf(none, "UnityEngine.GameObject::SetActive")[0].arguments[0].word(), 0u);
  EXPECT_TRUE(script().logs().contains("which is no live game object"));

  // Action 4 on an object without an animation: the engine raises at the play, which the
  // message dispatch would log; the count stays decremented.
  switch_->targetObject = gref<Object>(other->wrapper);
  switch_->actionMode = 4;
  // Taken just before the call, because the earlier activations have already lowered the count.
  const int32_t before = switch_->activationsLeft;
  EXPECT_THROW(Activate(), managed::ManagedException);
  EXPECT_EQ(switch_->activationsLeft.get(), before - 1);

  // Action 1: a copy of the template where the target stood, the target destroyed.
  switch_->replacementTemplate = gref<Object>(prefab->wrapper);
  switch_->actionMode = 1;
  const Calls calls = Activate();
  const Calls copies = CallsOf(calls, "UnityEngine.Object::Instantiate(Object,Vector3,Quaternion)");
  ASSERT_EQ(copies.size(), 1u);
  const uint32_t copy = copies[0].result.word();
  // The template was never moved to (1, 2, 3), so the copy can have that position only from the
  // target.
  EXPECT_EQ(eng().scene().WorldPosition(eng().scene().FindGameObject(copy)->transform),
            (engine::Vec3{1, 2, 3}));
  // The target's destruction is deferred, so a frame has to pass before it is seen to be gone.
  Step();
  EXPECT_FALSE(Alive(other_wrapper));
}

// The target field still holds the dead object's nonzero handle, so the fallback has to test
// whether the object lives, not just whether the field is empty. Neither the count nor the
// every-time flag is set here: the test also relies on a new switch acting on its first
// activation.
TEST_F(DelayedModeSwitchTest, ADestroyedTargetFallsBackToTheOwnObject) {
  engine::GameObject* other = MakeObject("Other");
  switch_->targetObject = gref<Object>(other->wrapper);
  switch_->actionMode = 5;
  eng().scene().DestroyImmediate(other->wrapper, &script().ctx());
  Activate();
  EXPECT_FALSE(own_->active_self);
}

}  // namespace
}  // namespace filters_test
