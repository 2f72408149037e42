// MaterialFader over engine frames: a fade-out from the start message to the frame that switches
// it off, BeginFrom's alpha at once, the depth on both sides of the direction threshold, the
// extra materials faded in place of the renderer's, and a fade from a clear material.
#include <vector>

#include "level_behaviour_fixture.h"
#include "effects/material_fader.h"
#include "character/player_character.h"

namespace game_test {
namespace {

class MaterialFaderTest : public LevelBehaviourFixture {
 protected:
  // A fader on an object with a renderer whose material has the colour (0.2, 0.4, 0.6, alpha).
  gref<MaterialFader> Fader(float alpha, bool active = true) {
    const gref<MaterialFader> fader = Make<MaterialFader>("MaterialFader", active, "overlay");
    renderer_ = AddRenderer(holder_);
    renderer_->materials.front()->colors["_Color"] = engine::Color{0.2f, 0.4f, 0.6f, alpha};
    return fader;
  }
  engine::Color ColourOf(uint32_t material) {
    return eng().scene().FindAs<engine::Material>(material)->colors.at("_Color");
  }
  float Alpha(gref<MaterialFader> fader) { return ColourOf(fader->material.get().address).a; }
  bool Enabled(gref<MaterialFader> fader) {
    return eng().scene().FindAs<engine::Behaviour>(fader.address)->enabled;
  }
  engine::Renderer* renderer_ = nullptr;
};

TEST_F(MaterialFaderTest, ConstructionGivesTheDefaults) {
  const gref<MaterialFader> fader = Fader(1.0f, false);
  EXPECT_EQ(fader->duration.get(), SlotFloatValue(kMfDuration));
  EXPECT_EQ(fader->speed.get(), SlotFloatValue(kMfSpeed));
  EXPECT_EQ(fader->depth.get(), SlotFloatValue(kMfDepth));
  EXPECT_EQ(script().ReadString(fader->colorProperty.get().address), SlotText(kMfColorProperty));
  EXPECT_FALSE(fader->material);
}

// Started by the engine from the material's own alpha: one quarter a frame down to the first
// alpha past 0, written without a clamp, and the next frame switches the fader off and writes
// nothing.
TEST_F(MaterialFaderTest, AFadeOutRunsToTheFrameThatSwitchesItOff) {
  const gref<MaterialFader> fader = Fader(1.0f);
  fader->duration = 2.0f;
  fader->speed = 2.0f;
  std::vector<float> alphas;
  for (int i = 0; i < 7; ++i) {
    Step(0.25f);
    alphas.push_back(Alpha(fader));
  }
  EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, -0.25f, -0.25f, -0.25f}));
  EXPECT_FALSE(Enabled(fader));
  EXPECT_EQ(fader->remaining.get(), -0.5f);
  EXPECT_EQ(fader->startAlpha.get(), 1.0f);
  // The colour keeps its red, green and blue.
  const engine::Color c = ColourOf(fader->material.get().address);
  EXPECT_EQ(c.r, 0.2f);
  EXPECT_EQ(c.b, 0.6f);
  // A new start runs it again, from the alpha the material has now.
  script().Call(fn::MaterialFader_Begin, fader);
  EXPECT_TRUE(Enabled(fader));
  EXPECT_EQ(fader->startAlpha.get(), -0.25f);
  EXPECT_EQ(fader->remaining.get(), -0.5f);
}

// From a clear material the fade-out starts at remaining 0: its first frame still writes an
// alpha, the second stops.
TEST_F(MaterialFaderTest, AFadeOutFromClearWritesOneFrame) {
  const gref<MaterialFader> fader = Fader(0.0f);
  Step(0.25f);
  EXPECT_EQ(fader->remaining.get(), -0.25f);
  EXPECT_EQ(Alpha(fader), -0.25f);
  EXPECT_TRUE(Enabled(fader));
  Step(0.25f);
  EXPECT_FALSE(Enabled(fader));
  EXPECT_EQ(Alpha(fader), -0.25f);
}

// BeginFrom: the alpha at once, before a frame; below the direction threshold the fade covers
// depth of the range, at or above it the whole duration. alpha = A - (S x A - S x R / T).
struct FromCase {
  float speed;
  float remaining;           // after BeginFrom(0.8) with duration 2 and depth 0.5
  float after_one_frame;     // the alpha after a frame of 0.25 s
};
TEST_F(MaterialFaderTest, BeginFromSetsTheAlphaAtOnceAndTheDepthBelowTheThreshold) {
  ASSERT_EQ(SlotFloatValue(kMfFadeInBelow), 0.0f);
  const FromCase cases[] = {
      {-1.0f, 0.8f, 0.8f - (0.4f - 0.5f * 1.05f / 2.0f)},   // fades in: remaining rises
      {1.0f, 1.6f, 0.8f - (0.4f - 0.5f * 1.35f / 2.0f)},    // fades out
      {0.0f, 1.6f, 0.8f - (0.4f - 0.5f * 1.6f / 2.0f)},     // at the threshold: not below
  };
  for (const FromCase& c : cases) {
    SCOPED_TRACE(c.speed);
    const gref<MaterialFader> fader = Fader(0.3f, false);
    fader->duration = 2.0f;
    fader->depth = 0.5f;
    fader->speed = c.speed;
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(fader.address), false);
    script().Call(fn::MaterialFader_BeginFrom, fader, 0.8f);
    EXPECT_EQ(Alpha(fader), 0.8f);
    EXPECT_FLOAT_EQ(fader->remaining.get(), c.remaining);
    EXPECT_EQ(fader->startAlpha.get(), 0.8f);
    EXPECT_TRUE(Enabled(fader));
    eng().time().delta_time = 0.25f;
    script().Call(fn::MaterialFader_Update, fader);
    EXPECT_FLOAT_EQ(Alpha(fader), c.after_one_frame);
    EXPECT_TRUE(Enabled(fader)) << "every one of these fades goes on";
  }
}

// The continue test at its bounds, one frame after Begin: a fade-in from remaining exactly at
// the duration still runs, a speed of 0 fades in (it never fades out), and past the duration it
// stops at once, writing nothing.
TEST_F(MaterialFaderTest, TheContinueTestAtItsBounds) {
  struct Case {
    float alpha, speed;
    bool goes_on;
  };
  const Case cases[] = {{1.0f, -1.0f, true}, {1.5f, 0.0f, false}, {0.5f, 0.0f, true},
                        {1.5f, 0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alpha << " " << c.speed);
    const gref<MaterialFader> fader = Fader(c.alpha, false);
    fader->speed = c.speed;
    script().Call(fn::MaterialFader_Begin, fader);
    ASSERT_EQ(fader->remaining.get(), c.alpha);  // duration 1
    eng().time().delta_time = 0.25f;
    script().Call(fn::MaterialFader_Update, fader);
    EXPECT_EQ(Enabled(fader), c.goes_on);
    EXPECT_EQ(fader->remaining.get(), c.goes_on ? c.alpha - c.speed * 0.25f : c.alpha);
  }
}

// With extra materials listed, only they fade, each keeping its own red, green and blue; an
// empty list fades the renderer's material.
TEST_F(MaterialFaderTest, ExtraMaterialsFadeInsteadOfTheRenderersMaterial) {
  const gref<MaterialFader> fader = Fader(1.0f);
  engine::Material* a = eng().render().CreateMaterial("a");
  engine::Material* b = eng().render().CreateMaterial("b");
  a->colors["_Color"] = engine::Color{1, 0, 0, 1};
  b->colors["_Color"] = engine::Color{0, 1, 0, 0.5f};
  Array<gref<Object>> extra = managed::NewArray<gref<Object>>(Slot(kClassMaterial), 2);
  extra->set(0, gref<Object>(a->wrapper));
  extra->set(1, gref<Object>(b->wrapper));
  fader->extraMaterials = extra;
  Step(0.25f);
  EXPECT_EQ(Alpha(fader), 1.0f);  // the renderer's own material is left alone
  EXPECT_EQ(ColourOf(a->wrapper).a, 0.75f);
  EXPECT_EQ(ColourOf(b->wrapper).a, 0.75f);
  EXPECT_EQ(ColourOf(a->wrapper).r, 1.0f);
  EXPECT_EQ(ColourOf(b->wrapper).g, 1.0f);
  EXPECT_EQ(ColourOf(b->wrapper).r, 0.0f);

  fader->extraMaterials = managed::NewArray<gref<Object>>(Slot(kClassMaterial), 0);
  Step(0.25f);
  EXPECT_EQ(Alpha(fader), 0.5f);
  EXPECT_EQ(ColourOf(a->wrapper).a, 0.75f);
}

}  // namespace
}  // namespace game_test
