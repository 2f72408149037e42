// ColourPulseBehaviour through its guest entries: each update sets the named colour property of
// every material of the object's renderers (children included) that has it; the selected
// channels follow the behaviour's colour times the pulse factor, the others keep their value.
#include <cmath>

#include "behaviour_fixture.h"
#include "colour_pulse_behaviour.h"

namespace game_test {
namespace {

// Checks the pulse by computing the expected colour apart from the behaviour and comparing it with
// what lands in the materials. SetUp builds a parent and a child with one renderer each and gives
// the child a second material that lacks the property. The first three tests set the engine clock
// and call the update by hand; the last activates the object and lets the engine's steps run it.
class ColourPulseBehaviourTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before the scene is used.
    if (HasFatalFailure()) return;
    object_ = MakeObject("player", false);
    own_ = AddRenderer(object_);
    engine::GameObject* child = MakeObject("player-child", false);
    eng().scene().SetParent(child->transform, object_->transform);
    child_ = AddRenderer(child);
    other_ = eng().render().CreateMaterial("no-colour");
    other_->colors.clear();  // a material without the pulsed property
    other_->colors["_Tint"] = engine::Color{0.1f, 0.2f, 0.3f, 0.4f};
    // Appended behind the renderer's first material, so ColourOf, which reads the front one, still
    // finds "_Color" on the child.
    child_->materials.push_back(other_);
    pulse_ = gref<ColourPulseBehaviour>(AddBehaviour(object_, "ColourPulseBehaviour"));
    pulse_->propertyName = StringRef(script().NewString("_Color"));
    pulse_->colour = Colour{0.8f, 0.6f, 0.4f, 1.0f};
    pulse_->rate = 3.0f;
  }
  // The 3.0 repeats the rate set in SetUp; change both together. At clock 0 the sine is 0 and the
  // factor is the base alone.
  double Factor(float clock) {
    return static_cast<double>(SlotFloatValue(kCpPulseBase)) +
           static_cast<double>(SlotFloatValue(kCpPulseDepth)) *
               std::sin(static_cast<double>(clock) * 3.0);
  }
  // Multiplies in double and narrows to float once, at the end.
  static float Scaled(float base, double factor) {
    return static_cast<float>(static_cast<double>(base) * factor);
  }
  void Update() { script().Call(fn::ColourPulseBehaviour_Update, pulse_); }
  const engine::Color& ColourOf(engine::Renderer* r) { return r->materials.front()->colors.at("_Color"); }

  engine::GameObject* object_ = nullptr;
  engine::Renderer* own_ = nullptr;
  engine::Renderer* child_ = nullptr;
  engine::Material* other_ = nullptr;
  gref<ColourPulseBehaviour> pulse_;
};

TEST_F(ColourPulseBehaviourTest, SelectedChannelsPulseOnEveryRenderer) {
  pulse_->pulseRed = true;
  pulse_->pulseBlue = true;
  eng().time().time = 0.7f;
  const double factor = Factor(0.7f);
  Update();
  for (engine::Renderer* r : {own_, child_}) {
    const engine::Color& c = ColourOf(r);
    EXPECT_FLOAT_EQ(c.r, Scaled(0.8f, factor));
    EXPECT_FLOAT_EQ(c.g, 1.0f);  // not selected: the material's own value
    EXPECT_FLOAT_EQ(c.b, Scaled(0.4f, factor));
    EXPECT_FLOAT_EQ(c.a, 1.0f);
  }
  // A material without the property is left alone.
  EXPECT_EQ(other_->colors.count("_Color"), 0u);
  EXPECT_FLOAT_EQ(other_->colors.at("_Tint").r, 0.1f);
}

TEST_F(ColourPulseBehaviourTest, FactorFollowsTheClock) {
  pulse_->pulseRed = pulse_->pulseGreen = pulse_->pulseBlue = pulse_->pulseAlpha = true;
  // The updates run on the same materials, yet each expectation starts from the behaviour's
  // colour, so a factor carried over from the previous round would fail.
  for (float clock : {0.0f, 0.5f, 1.3f}) {
    SCOPED_TRACE(clock);
    eng().time().time = clock;
    Update();
    const double factor = Factor(clock);
    EXPECT_FLOAT_EQ(ColourOf(own_).g, Scaled(0.6f, factor));
    EXPECT_FLOAT_EQ(ColourOf(own_).a, Scaled(1.0f, factor));
  }
}

TEST_F(ColourPulseBehaviourTest, NoChannelSelectedKeepsTheColour) {
  // These values differ from the behaviour's colour in every channel, so a wrongly written channel
  // shows.
  own_->materials.front()->colors["_Color"] = engine::Color{0.3f, 0.2f, 0.1f, 0.5f};
  eng().time().time = 0.9f;
  Update();
  const engine::Color& c = ColourOf(own_);
  EXPECT_FLOAT_EQ(c.r, 0.3f);
  EXPECT_FLOAT_EQ(c.g, 0.2f);
  EXPECT_FLOAT_EQ(c.b, 0.1f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ColourPulseBehaviourTest, EngineRunsItEveryFrame) {
  pulse_->pulseGreen = true;
  eng().scene().SetActive(object_, true);
  Step(0.1f);
  const float first = ColourOf(own_).g;
  // The expected factor uses the clock as the step left it, so no start time is assumed.
  EXPECT_FLOAT_EQ(first, Scaled(0.6f, Factor(eng().time().time)));
  Step(0.2f);
  EXPECT_FLOAT_EQ(ColourOf(own_).g, Scaled(0.6f, Factor(eng().time().time)));
  // Guards against a clock that stands still, which the two equalities alone would accept.
  EXPECT_NE(ColourOf(own_).g, first);
}

}  // namespace
}  // namespace game_test
