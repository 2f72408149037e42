// AxisBlendView and AxisViewSwitch over engine frames. The axes are the engine's named-axis
// query, doubled to give chosen deflections (one case reads the real pad): the blend of
// position and field of view by the deflection's length, rest at and below the dead zone, the
// blend beyond the target, and the switch between the main and the alternative view with the
// alternative's height blended.
#include <cmath>
#include <map>
#include <string>

#include "level/axis_driven_views.h"
#include "engine_stubs.h"
#include "level_behaviour_fixture.h"
#include "player/managed/exception.h"

namespace game_test {
namespace {

// Checks two behaviours that read a pair of named axes and place or switch views by the length of
// the deflection. The fixture puts a camera at (2, 4, 6) with field of view 50 and a target at
// (10, 20, 30), and the blend's expected results follow from these. A test sets the axes with
// Deflect, which has an effect only after DoubleTheAxes, runs a frame with Step and reads back
// transforms, the camera or enabled flags. The first Step also runs Start, so the behaviour's
// fields are assigned before it.
class AxisDrivenViewsTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would go on with a fixture that is not set up.
    if (HasFatalFailure()) return;
    view_object_ = MakeObject("view");
    view_object_->transform->local_position = {2, 4, 6};
    camera_ = eng().render().AddCamera(view_object_);
    camera_->field_of_view = 50.0f;
    target_ = MakeObject("target");
    target_->transform->local_position = {10, 20, 30};
  }
  // The named-axis query answers from `axes_` (0 for other names) and notes the names asked.
  void DoubleTheAxes() {
    script().BindStub(stub::Input_GetAxis, [this](uint32_t name) {
      const std::string text = script().ReadString(name);
      asked_.push_back(text);
      // Looking up with count first keeps names that were never deflected out of the map.
      return axes_.count(text) ? axes_[text] : 0.0f;
    });
  }
  void Deflect(float a, float b) {
    axes_[SlotText(kAdvFirstAxis)] = a;
    axes_[SlotText(kAdvSecondAxis)] = b;
  }
  // HomeValue is left unset because Start overwrites the constructor's value with the camera's 50.
  // TargetValue is set to 30 so that a half deflection gives a round 40.
  gref<AxisBlendView> MakeBlend() {
    engine::GameObject* go = MakeObject("blend");
    const gref<AxisBlendView> v(AddBehaviour(go, "AxisBlendView"));
    v->View = gref<Object>(camera_->wrapper);
    v->Target = gref<Object>(target_->transform->wrapper);
    v->TargetValue = 30.0f;
    return v;
  }
  engine::Vec3 ViewPosition() { return eng().scene().WorldPosition(view_object_->transform); }

  engine::GameObject* view_object_ = nullptr;
  engine::Camera* camera_ = nullptr;
  engine::GameObject* target_ = nullptr;
  std::map<std::string, float> axes_;
  std::vector<std::string> asked_;
};

TEST_F(AxisDrivenViewsTest, TheConstructorsSetTheAxisNamesAndValues) {
  const gref<AxisBlendView> blend = Make<AxisBlendView>("AxisBlendView");
  EXPECT_EQ(script().ReadString(blend->FirstAxis.raw), SlotText(kAdvFirstAxis));
  EXPECT_EQ(script().ReadString(blend->SecondAxis.raw), SlotText(kAdvSecondAxis));
  EXPECT_EQ(blend->HomeValue.get(), SlotFloatValue(kAbvHomeValue));
  EXPECT_EQ(blend->TargetValue.get(), SlotFloatValue(kAbvTargetValue));
  const gref<AxisViewSwitch> sw = Make<AxisViewSwitch>("AxisViewSwitch");
  EXPECT_EQ(script().ReadString(sw->FirstAxis.raw), SlotText(kAdvFirstAxis));
  EXPECT_EQ(script().ReadString(sw->SecondAxis.raw), SlotText(kAdvSecondAxis));
}

TEST_F(AxisDrivenViewsTest, TheBlendFollowsTheDeflectionsLength) {
  DoubleTheAxes();
  const gref<AxisBlendView> v = MakeBlend();
  Step();  // Start takes the home values; at rest nothing moves
  EXPECT_EQ(v->HomeValue.get(), 50.0f);
  EXPECT_EQ(v->HomePosition.y.get(), 4.0f);
  // One frame asks for each axis exactly once, the first axis before the second.
  EXPECT_EQ(asked_, (std::vector<std::string>{SlotText(kAdvFirstAxis), SlotText(kAdvSecondAxis)}));
  struct Case {
    float a, b;
    engine::Vec3 at;
    float value;
  };
  // The blend is not clamped: x becomes 2 + 8 * 1.4142 = 13.31 and the field of view 50 - 20 *
  // 1.4142 = 21.72, where a clamped one would stop at 10 and 30.
  const float over = std::sqrt(2.0f);  // a diagonal of length above 1: beyond the target
  const Case cases[] = {
      {1.0f, 0.0f, {10, 20, 30}, 30.0f},
      {0.0f, -1.0f, {10, 20, 30}, 30.0f},
      {0.5f, 0.0f, {6, 12, 18}, 40.0f},
      {1.0f, 1.0f,
       {2 * (1 - over) + 10 * over, 4 * (1 - over) + 20 * over, 6 * (1 - over) + 30 * over},
       50 * (1 - over) + 30 * over},
      {SlotFloatValue(kAbvDeadZone), 0.0f, {2, 4, 6}, 50.0f},  // at the dead zone: rest
      {0.0f, 0.0f, {2, 4, 6}, 50.0f},
  };
  // The rows run on one behaviour, so each result has to be computed from the stored home and not
  // from where the last row left the view. Length 0.5 gives x = 2 + 0.5 * 8 = 6 even though the
  // row before ended at 10, and the dead zone row has to come back from beyond the target.
  for (const Case& c : cases) {
    Deflect(c.a, c.b);
    Step();
    const engine::Vec3 p = ViewPosition();
    EXPECT_NEAR(p.x, c.at.x, 1e-4f) << c.a << "," << c.b;
    EXPECT_NEAR(p.y, c.at.y, 1e-4f) << c.a << "," << c.b;
    EXPECT_NEAR(p.z, c.at.z, 1e-4f) << c.a << "," << c.b;
    EXPECT_NEAR(camera_->field_of_view, c.value, 1e-4f) << c.a << "," << c.b;
  }
}

TEST_F(AxisDrivenViewsTest, AtRestAViewMovedElsewhereReturnsHome) {
  DoubleTheAxes();
  MakeBlend();
  // Start has to take the home values before the view is moved, or (-7, -7, -7) and 90 would
  // become the home.
  Step();
  view_object_->transform->local_position = {-7, -7, -7};
  camera_->field_of_view = 90.0f;
  Step();
  EXPECT_EQ(ViewPosition().x, 2.0f);
  EXPECT_EQ(camera_->field_of_view, 50.0f);
}

TEST_F(AxisDrivenViewsTest, TheRealPadsRightStickDeflectsTheView) {
  // The axes are not doubled here, so the deflection comes from the pad in slot 0 through the
  // engine's own query.
  MakeBlend();
  Step();
  engine::PadState pad;
  pad.connected = true;
  pad.thumb_rx = 32767;  // full right: RightStickX1 = 1
  eng().input().SetPad(0, pad);
  Step();
  EXPECT_NEAR(ViewPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(camera_->field_of_view, 30.0f, 1e-4f);
}

TEST_F(AxisDrivenViewsTest, AMissingTargetRaisesNullReferenceOnlyWhenDeflected) {
  DoubleTheAxes();
  const gref<AxisBlendView> v = MakeBlend();
  Step();
  v->Target = gref<Object>(0u);
  // No axis is set yet, so both read 0 and the rest path runs, which does not need Target. Update
  // is called directly so that the exception of the deflected call reaches the test.
  EXPECT_NO_THROW(script().Call(fn::AxisBlendView_Update, v));
  Deflect(1.0f, 0.0f);
  EXPECT_THROW(script().Call(fn::AxisBlendView_Update, v), managed::ManagedException);
}

TEST_F(AxisDrivenViewsTest, TheSwitchShowsThePlacedAlternativeWhileDeflected) {
  DoubleTheAxes();
  engine::GameObject* main_object = MakeObject("main");
  engine::GameObject* alt_object = MakeObject("alt");
  const uint32_t main = AddBehaviour(main_object, "InertBehaviour");
  const uint32_t alt = AddBehaviour(alt_object, "InertBehaviour");
  engine::GameObject* anchor = MakeObject("anchor");
  anchor->transform->local_position = {3, 8, 5};
  engine::GameObject* low = MakeObject("low");
  // The x and z of -1 differ from the anchor's 3 and 5, so the checks below would fail if more
  // than the height were taken from this object.
  low->transform->local_position = {-1, 4, -1};
  const gref<AxisViewSwitch> sw(AddBehaviour(MakeObject("switch"), "AxisViewSwitch"));
  sw->MainView = gref<Object>(main);
  sw->AltView = gref<Object>(alt);
  sw->Anchor = gref<Object>(anchor->transform->wrapper);
  sw->HeightReference = gref<Object>(low->transform->wrapper);
  const auto enabled = [this](uint32_t b) {
    return eng().scene().FindAs<engine::Behaviour>(b)->enabled;
  };
  struct Case {
    float a, b;
    bool deflected;
    float y;
  };
  const Case cases[] = {
      {0.25f, 0.0f, true, 0.75f * 4 + 0.25f * 8},
      {0.6f, 0.8f, true, 8.0f},  // length 1: the anchor's own height
      {0.0f, SlotFloatValue(kAvsDeadZone), false, 8.0f},
      {0.0f, 0.0f, false, 8.0f},
  };
  // Exactly one of the two views is enabled in each row. Length 0.25 gives the height 0.75 * 4 +
  // 0.25 * 8 = 5; at the dead zone itself the main view is still the one shown, so the limit is
  // strict.
  for (const Case& c : cases) {
    Deflect(c.a, c.b);
    Step();
    EXPECT_EQ(enabled(alt), c.deflected) << c.a;
    EXPECT_EQ(enabled(main), !c.deflected) << c.a;
    const engine::Vec3 p = eng().scene().WorldPosition(alt_object->transform);
    EXPECT_NEAR(p.x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.y, c.y, 1e-5f) << c.a;
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace game_test
