// The stand-in level of the glow and the curve grading (data/scenes/GradingLevel) in the frame
// loop: the flare glow's blits, then the curve grading's through the lookup it baked from the
// scene's curves, on the engine's CPU shaders.

#include "curve_lookup_grading.h"
#include "flare_glow_effect.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

class GradingLevelTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> effects = LoadLevelEffects("GradingLevel", "Grading Camera");
    ASSERT_EQ(effects.size(), 2u);
    glow_ = gref<FlareGlowEffect>(effects[0]);
    grading_ = gref<CurveLookupGrading>(effects[1]);
  }
  // A texel of the grading's primary lookup: row (from 0) and column, its red byte.
  int Lookup(uint32_t row, uint32_t column) {
    const auto* t = eng().scene().FindAs<engine::Texture2D>(grading_->primaryLookup.get().address);
    return t ? t->surface.Pixel(column, row)[0] : -1;
  }

  gref<FlareGlowEffect> glow_;
  gref<CurveLookupGrading> grading_;
};

TEST_F(GradingLevelTest, TheGlowDrawsIntoTheGradingWhichDrawsTheScreenThroughItsBakedCurves) {
  Step();
  EXPECT_TRUE(Enabled(glow_.address));
  EXPECT_TRUE(Enabled(grading_.address));
  const std::vector<const engine::DrawRecord*> blits = Blits();
  const uint32_t composite = glow_->compositeMaterial.get().address;
  const uint32_t threshold = glow_->thresholdMaterial.get().address;
  const uint32_t blur = glow_->blurMaterial.get().address;
  const uint32_t plain = grading_->plainMaterial.get().address;
  // Two halvings, the threshold, two blur pairs (two iterations), the glow's composite, then the
  // grading.
  const std::vector<uint32_t> expected{composite, composite, threshold, blur, blur,
                                       blur,      blur,      composite, plain};
  ASSERT_EQ(blits.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(blits[i]->material.material, expected[i]) << i;
    if (i > 0) {
      EXPECT_EQ(blits[i]->blit_source, blits[i - 1]->target.texture) << i;
    }
  }
  EXPECT_EQ(blits[7]->material.textures.at("_SourceTex"), blits[0]->blit_source)
      << "the glow over the camera's picture";
  EXPECT_EQ(blits[8]->blit_source, blits[7]->target.texture) << "the grading reads the glow";
  EXPECT_NE(blits[8]->blit_source, 0u);
  EXPECT_EQ(blits[8]->target.texture, 0u) << "the screen";
  EXPECT_EQ(blits[8]->material.textures.at("_CurveTex"), grading_->primaryLookup.get().address);
  EXPECT_TRUE(render().TakenTemporaries().empty());
  EXPECT_EQ(render().leaked_temporaries(), 0u);

  // The lookup holds the scene's curves: red eased from 0 to 1 (a quarter in is well below a
  // quarter), green from 0.05 to 0.9, blue lifted from 0.25.
  EXPECT_EQ(Lookup(0, 0), 0);
  EXPECT_EQ(Lookup(0, 255), 255);
  EXPECT_NEAR(Lookup(0, 64), 40, 2) << "3 s^2 - 2 s^3 at a quarter";
  EXPECT_NEAR(Lookup(1, 0), 13, 1);
  EXPECT_NEAR(Lookup(1, 255), 230, 1);
  EXPECT_NEAR(Lookup(2, 0), 64, 1);
  EXPECT_NEAR(Lookup(2, 128), 153, 1);
  EXPECT_NEAR(Lookup(2, 255), 242, 1);
}

TEST_F(GradingLevelTest, TheGlowAndTheGradingEachChangeThePicture) {
  render().set_cpu_pixels(true);
  Step();
  const std::vector<uint8_t> both = render().framebuffer().pixels;
  EXPECT_GT(ColourCount(both), 3u) << "not flat";
  for (const uint32_t effect : {glow_.address, grading_.address}) {
    auto* behaviour = eng().scene().FindAs<engine::Behaviour>(effect);
    eng().scene().SetEnabled(behaviour, false, &script().ctx());
    Step();
    EXPECT_NE(render().framebuffer().pixels, both) << "without one of them";
    eng().scene().SetEnabled(behaviour, true, &script().ctx());
  }
}

}  // namespace
}  // namespace firstpass_test
