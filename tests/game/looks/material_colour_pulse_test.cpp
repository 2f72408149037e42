// MaterialColourPulse through its guest entries: the additive and the toward-target channel
// formulas, alpha never pulsed, the clock's wave, the constructor's defaults, and ApplyColour on
// every material of the object's renderers (children included) that has the property.
#include <cmath>

#include "behaviour_fixture.h"
#include "engine_stubs.h"
#include "looks/material_colour_pulse.h"

namespace game_test {
namespace {

class MaterialColourPulseTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    object_ = MakeObject("player", false);
    own_ = AddRenderer(object_);
    engine::GameObject* child = MakeObject("player-child", false);
    eng().scene().SetParent(child->transform, object_->transform);
    child_ = AddRenderer(child);
    other_ = eng().render().CreateMaterial("no-colour");
    other_->colors.clear();  // a material without the property
    other_->colors["_Tint"] = engine::Color{0.1f, 0.2f, 0.3f, 0.4f};
    child_->materials.push_back(other_);
    pulse_ = gref<MaterialColourPulse>(AddBehaviour(object_, "MaterialColourPulse"));
    pulse_->propertyName = StringRef(script().NewString("_Color"));
    pulse_->baseColour = Colour{0.8f, 0.6f, 0.25f, 0.5f};
    pulse_->pulseRate = 3.0f;
  }
  // w for the clock, as the behaviour forms it.
  float W(float clock) {
    const float t = static_cast<float>(static_cast<double>(clock) * 3.0);
    return static_cast<float>((std::sin(static_cast<double>(t)) +
                               static_cast<double>(SlotFloatValue(kMcpWaveOffset))) *
                              static_cast<double>(SlotFloatValue(kMcpWaveScale)));
  }
  void Pulse() { script().Call(fn::MaterialColourPulse_Pulse, pulse_); }
  const engine::Color& ColourOf(engine::Renderer* r) {
    return r->materials.front()->colors.at("_Color");
  }

  engine::GameObject* object_ = nullptr;
  engine::Renderer* own_ = nullptr;
  engine::Renderer* child_ = nullptr;
  engine::Material* other_ = nullptr;
  gref<MaterialColourPulse> pulse_;
};

TEST_F(MaterialColourPulseTest, ConstructorDefaults) {
  const auto fresh = gref<MaterialColourPulse>(AddBehaviour(MakeObject("x", false),
                                                            "MaterialColourPulse"));
  EXPECT_EQ(script().ReadString(fresh->propertyName.raw), SlotText(kMcpPropertyName));
  EXPECT_EQ(fresh->baseColour.r.get(), 1.0f);
  EXPECT_EQ(fresh->baseColour.a.get(), 1.0f);
  EXPECT_EQ(fresh->pulseRate.get(), SlotFloatValue(kMcpDefaultRate));
  EXPECT_FALSE(fresh->pulseRed || fresh->pulseGreen || fresh->pulseBlue || fresh->towardTarget);
}

TEST_F(MaterialColourPulseTest, AdditiveChannelsOnEveryRendererAlphaKept) {
  pulse_->pulseRed = true;
  pulse_->pulseBlue = true;
  eng().time().time = 0.7f;
  Pulse();
  const float w = W(0.7f);
  for (engine::Renderer* r : {own_, child_}) {
    const engine::Color& c = ColourOf(r);
    EXPECT_FLOAT_EQ(c.r, 0.8f + w);  // unclamped
    EXPECT_EQ(c.g, 0.6f);  // not pulsed: the base value
    EXPECT_FLOAT_EQ(c.b, 0.25f + w);
    EXPECT_EQ(c.a, 0.5f);
  }
  EXPECT_EQ(other_->colors.count("_Color"), 0u);
  EXPECT_EQ(other_->colors.at("_Tint").r, 0.1f);
}

TEST_F(MaterialColourPulseTest, TowardTargetFormula) {
  ASSERT_EQ(SlotFloatValue(kMcpTarget + 2), 1.0f);
  pulse_->towardTarget = true;
  pulse_->pulseBlue = true;
  eng().time().time = 1.3f;
  Pulse();
  const float w = W(1.3f);
  // Base 0.25 and target 1: 0.25 - w / (0.25 - 0.75) = 0.25 + 2w.
  EXPECT_FLOAT_EQ(ColourOf(own_).b, 0.25f + 2.0f * w);
  EXPECT_EQ(ColourOf(own_).r, 0.8f);
  // Each channel has its own target: red toward 2, base 0.8: 0.8 - w / (0.8 - 1.2).
  SetFloatSlot(kMcpTarget + 0, 2.0f);
  pulse_->pulseRed = true;
  Pulse();
  EXPECT_FLOAT_EQ(ColourOf(own_).r, 0.8f + w / 0.4f);
  EXPECT_FLOAT_EQ(ColourOf(own_).b, 0.25f + 2.0f * w);
  pulse_->pulseRed = false;
  // A base of half the target makes the divisor 0: the channel keeps its base value, never an
  // infinite or not-a-number colour; a pulse of 0 over it gives no not-a-number either.
  pulse_->baseColour.b = 0.5f;
  Pulse();
  EXPECT_EQ(ColourOf(own_).b, 0.5f);
  SetFloatSlot(kMcpWaveScale, 0.0f);
  Pulse();
  EXPECT_EQ(ColourOf(own_).b, 0.5f);
}

TEST_F(MaterialColourPulseTest, NoPulseFlagGivesTheBaseColourInBothModes) {
  for (bool toward : {false, true}) {
    pulse_->towardTarget = toward;
    eng().time().time = 0.9f;
    Pulse();
    const engine::Color& c = ColourOf(own_);
    EXPECT_EQ(c.r, 0.8f);
    EXPECT_EQ(c.g, 0.6f);
    EXPECT_EQ(c.b, 0.25f);
    EXPECT_EQ(c.a, 0.5f);
  }
}

TEST_F(MaterialColourPulseTest, RateZeroFixesTheColourAndApplyColourSetsTheGivenOne) {
  pulse_->pulseRate = 0.0f;
  pulse_->pulseGreen = true;
  for (float clock : {0.0f, 2.0f, 5.5f}) {
    eng().time().time = clock;
    Pulse();
    EXPECT_FLOAT_EQ(ColourOf(own_).g, 0.6f + W(0.0f));
  }
  script().Call(fn::MaterialColourPulse_ApplyColour, pulse_, Colour{0.1f, 0.2f, 0.3f, 0.4f});
  for (engine::Renderer* r : {own_, child_}) {
    EXPECT_EQ(ColourOf(r).b, 0.3f);
    EXPECT_EQ(ColourOf(r).a, 0.4f);
  }
}

TEST_F(MaterialColourPulseTest, EngineRunsItEveryFrame) {
  pulse_->pulseGreen = true;
  eng().scene().SetActive(object_, true);
  Step(0.1f);
  const float first = ColourOf(own_).g;
  EXPECT_FLOAT_EQ(first, 0.6f + W(eng().time().time));
  Step(0.2f);
  EXPECT_NE(ColourOf(own_).g, first);
}

}  // namespace
}  // namespace game_test
