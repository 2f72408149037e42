// FlareGlowEffect on the engine: the draws of the glow and of each flare path, the draw counts
// over the iteration settings and the modes, the sizes of the temporaries, the offsets and
// threshold vectors, the tints, the final pass, and every temporary given back in order.
#include <algorithm>

#include "blur_composite_effect.h"
#include "flare_glow_effect.h"
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Fixture for the effect that is given its seven shaders only and makes the materials itself.
// Material fields are therefore read after a render or a start, and Blits and Named describe the
// latest Render.
class FlareGlowTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // The base SetUp may have failed fatally and returned early, in which case there is no camera
    // object to put the effect on.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<FlareGlowEffect>(camera_object_, "FlareGlowEffect");
    FlareGlowEffect& e = *effect_;
    int n = 0;
    for (bref<Object>* shader : {&e.tintShader, &e.stageShader, &e.blurShader, &e.blendShader,
                                 &e.compositeShader, &e.flareShader, &e.thresholdShader}) {
      *shader = gref<Object>(Shader("Tests/Fge" + std::to_string(n++), 4)->wrapper);
    }
  }
  // A new source is made for each call, so a second Render in one test does not reuse the first
  // image. Blits read as "pass:from>to", with S the source, T the destination and A to D the
  // temporaries.
  std::vector<std::string> Render(uint32_t width = 640, uint32_t height = 480) {
    source_ = render().CreateRenderTexture(width, height, 0);
    return RecordRender(fn::FlareGlowEffect_Render, effect_, source_->wrapper);
  }
  engine::Vec4 Vector(const engine::DrawRecord* d, uint32_t name) {
    return d->material.vectors.at(SlotText(name));
  }
  float K(uint32_t slot) { return SlotFloatValue(slot); }
  gref<FlareGlowEffect> effect_;
  engine::RenderTexture* source_ = nullptr;
};

// The five blits of a single glow iteration: two to scale down, the threshold into C, and a
// vertical and a horizontal blur. Flare draws therefore start at index 5 in the tests that use it.
// Afterwards C still holds the threshold result, and D the vertically blurred half step.
const std::vector<std::string> kGlowOfOne = {"2:S>A", "2:A>B", "-1:B>C", "-1:C>D", "-1:D>B"};

// The first list is taken by value, so the shared constant is not changed and calls can be nested.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(FlareGlowTest, TheDefaultFrameMakesEightDrawsAndGivesEveryTemporaryBack) {
  // The first blur reads the threshold result in C and the second reads B, where the first one
  // ended. That makes 4 + 2n draws for n iterations, 8 for the default of 2.
  EXPECT_EQ(Render(), (std::vector<std::string>{"2:S>A", "2:A>B", "-1:B>C", "-1:C>D", "-1:D>B",
                                                "-1:B>D", "-1:D>B", "0:B>T"}));
  EXPECT_EQ(Named("A")->width, 320u);
  for (const char* quarter : {"B", "C", "D"}) {
    EXPECT_EQ(Named(quarter)->width, 160u);
    EXPECT_EQ(Named(quarter)->height, 120u);
  }
  EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(render().TakenTemporaries().empty());
  const auto blits = Blits();
  const engine::DrawRecord* last = blits.back();
  EXPECT_EQ(last->material.material, effect_->compositeMaterial.get().address);
  EXPECT_EQ(last->material.floats.at(SlotText(kFgeFinalWeightName)), effect_->glowComposite.get());
  // The source goes into the final draw as a texture, so it is combined there and not copied to
  // the screen beforehand.
  EXPECT_EQ(last->material.textures.at(SlotText(kFgeSourceImageName)), source_->wrapper);
  // The glow threshold.
  const engine::Vec4 t = Vector(blits[2], kFxThresholdParamsName);
  const float g = effect_->glowThreshold.get();
  EXPECT_EQ(t.x, g);
  EXPECT_FLOAT_EQ(t.y, K(kFgeThresholdNumerator) / (K(kFgeThresholdBase) - g));
  EXPECT_EQ(t.z + t.w, 0.0f);
  EXPECT_EQ(blits[2]->material.floats.at(SlotText(kFxThresholdWeightName)),
            effect_->glowIntensity.get());
  // The glow offsets: the same in every iteration, with the count in the spread.
  const float spread = effect_->blurSpread.get() * (K(kFgeGlowSpreadFactor) * 2.0f);
  const float aspect = 640.0f * K(kFgeWidthFactor) / (480.0f * K(kFgeHeightFactor));
  // Indices 3 and 5 are the vertical draws of the two iterations, and the one after each is
  // horizontal. The horizontal offset is divided by the aspect ratio, so that the blur reaches
  // equally far both ways on a wide image.
  for (int i : {3, 5}) {
    const engine::Vec4 v = Vector(blits[i], kFxOffsetsName);
    const engine::Vec4 h = Vector(blits[i + 1], kFxOffsetsName);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, spread * K(kFgeOffsetScale));
    EXPECT_FLOAT_EQ(h.x, spread / aspect * K(kFgeOffsetScale));
    EXPECT_EQ(h.y + v.z + v.w + h.z + h.w, 0.0f);
  }
}

TEST_F(FlareGlowTest, FourIterationsDoubleTheOffsetsOfTwo) {
  Render();
  const float two = Vector(Blits()[3], kFxOffsetsName).y;
  effect_->glowIterations = 4;
  Render();
  // The count goes from 2 to 4 with all else unchanged, so the offset must double even for the
  // first blur of the frame.
  EXPECT_FLOAT_EQ(Vector(Blits()[3], kFxOffsetsName).y, 2.0f * two);
}

// The last field is the glow count found in the effect after the render, which stores its lower
// limit of 1: both -1 and 0 come back as 1.
struct CountCase {
  const char* name;
  int32_t glow_iterations;
  bool flare;
  int32_t mode, flare_iterations;
  size_t draws;
  int32_t glow_after;
};

class FlareGlowCounts : public FlareGlowTest, public testing::WithParamInterface<CountCase> {};

TEST_P(FlareGlowCounts, DrawsOverTheIterationsAndTheModes) {
  const CountCase& c = GetParam();
  effect_->glowIterations = c.glow_iterations;
  effect_->flareEnabled = c.flare;
  effect_->flareMode = c.mode;
  effect_->flareIterations = c.flare_iterations;
  EXPECT_EQ(Render().size(), c.draws);
  EXPECT_EQ(effect_->glowIterations.get(), c.glow_after);
  EXPECT_EQ(effect_->flareMode.get(), c.mode);
  // The flare count is never written back. At 0 or -2 the loop has no turn, but the fixed draws of
  // the path remain.
  EXPECT_EQ(effect_->flareIterations.get(), c.flare_iterations) << "not clamped";
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

// Glow costs 4 + 2n draws for n iterations. Mode 0 adds 5 whatever the flare count, mode 1 adds 6
// + 2m for m flare iterations, and the combined path adds 8 + 2m. Modes 7 and -1 take the combined
// path like 2, so it is the default branch: for mode -1, n = 2 and m = 1 give 8 + 8 + 2 = 18.
INSTANTIATE_TEST_SUITE_P(
    , FlareGlowCounts,
    testing::Values(CountCase{"GlowMinusOneRunsOne", -1, false, 1, 2, 6, 1},
                    CountCase{"GlowZeroRunsOne", 0, false, 1, 2, 6, 1},
                    CountCase{"GlowThree", 3, false, 1, 2, 10, 3},
                    CountCase{"FlareOffSkipsEveryMode", 2, false, 0, 4, 8, 2},
                    CountCase{"TintPath", 2, true, 0, 4, 13, 2},
                    CountCase{"StreakFourIterations", 2, true, 1, 4, 8 + 6 + 8, 2},
                    CountCase{"StreakNoIteration", 2, true, 1, 0, 8 + 6, 2},
                    CountCase{"StreakMinusTwo", 2, true, 1, -2, 8 + 6, 2},
                    CountCase{"CombinedTwo", 2, true, 2, 4, 8 + 8 + 8, 2},
                    CountCase{"CombinedSeven", 1, true, 7, 0, 6 + 8, 1},
                    CountCase{"CombinedMinusOne", 2, true, -1, 1, 8 + 8 + 2, 2}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(FlareGlowTest, TheTintPathDrawsTheTintIntoTheGlow) {
  effect_->glowIterations = 1;
  effect_->flareEnabled = true;
  effect_->flareMode = 0;
  // The path starts from C, the unblurred threshold result of the glow, and works between C and D,
  // so the glow in B stays intact until the last draw before the final one adds to it.
  EXPECT_EQ(Render(), Then(kGlowOfOne, {"-1:C>D", "-1:D>C", "-1:C>D", "-1:D>C", "-1:C>B",
                                        "0:B>T"}));
  const auto blits = Blits();
  EXPECT_EQ(Vector(blits[5], kFxThresholdParamsName).x, effect_->flareThreshold.get());
  EXPECT_EQ(blits[5]->material.floats.at(SlotText(kFxThresholdWeightName)), 0.0f);
  const engine::Vec4 v = Vector(blits[6], kFxOffsetsName);
  const engine::Vec4 h = Vector(blits[7], kFxOffsetsName);
  // These offsets are built from constants and the size of the quarter image alone. Neither the
  // blur spread nor the iteration count enters, unlike in the glow blur.
  EXPECT_FLOAT_EQ(v.y, K(kFgeTintVerticalFactor) / (120.0f * K(kFgeTintVerticalDivisor)));
  EXPECT_FLOAT_EQ(h.x, K(kFgeTintHorizontalFactor) / (160.0f * K(kFgeTintHorizontalDivisor)));
  EXPECT_EQ(v.x + h.y, 0.0f);
  EXPECT_EQ(blits[8]->material.material, effect_->stageMaterial.get().address);
  EXPECT_EQ(blits[8]->material.floats.at(SlotText(kFxStageWeightName)), K(kFgeTintStageWeight));
  const engine::DrawRecord* tint = blits[9];
  EXPECT_EQ(tint->material.material, effect_->tintMaterial.get().address);
  const float i = effect_->flareIntensity.get();
  const engine::Vec4 t1 = Vector(tint, kFxTint1Name);
  EXPECT_FLOAT_EQ(t1.x, effect_->tintColorA.r.get() * i) << "no alpha factor";
  EXPECT_FLOAT_EQ(t1.w, effect_->tintColorA.a.get() * i);
  EXPECT_FLOAT_EQ(Vector(tint, kFxTint4Name).y, effect_->tintColorD.g.get() * i);
  // The default blue of this colour is 0, so its product with the intensity is 0 too.
  EXPECT_EQ(Vector(tint, kFxTint4Name).z, 0.0f);
}

TEST_F(FlareGlowTest, TheStreakAndTheCombinedPathsStartWithTheFlareMaterialsDraws) {
  effect_->glowIterations = 1;
  effect_->flareEnabled = true;
  effect_->flareIterations = 1;
  // The start is D, which still holds the vertical half of the last glow blur, and not C as in the
  // tint path. Five draws use passes 2, 3, 1, 1 and 1 of the flare material, and the last two are
  // one turn of the flare loop.
  const std::vector<std::string> flare = {"2:D>C", "3:C>D", "1:D>C", "1:C>D", "1:D>C",
                                          "-1:C>D", "-1:D>C"};
  effect_->flareMode = 1;
  EXPECT_EQ(Render(), Then(Then(kGlowOfOne, flare), {"-1:C>B", "0:B>T"}));
  auto blits = Blits();
  const float aspect = 640.0f * K(kFgeWidthFactor) / (480.0f * K(kFgeHeightFactor));
  const float width = effect_->flareStretchWidth.get();
  const engine::Vec4 th = Vector(blits[5], kFgeFlareThresholdName);
  EXPECT_EQ(th.x, effect_->flareThreshold.get());
  EXPECT_FLOAT_EQ(th.y, K(kFgeFlareThresholdNumerator) /
                            (K(kFgeFlareThresholdBase) - effect_->flareThreshold.get()));
  const Colour& a = effect_->tintColorA;
  EXPECT_FLOAT_EQ(Vector(blits[5], kFxTintVectorName).x, a.r.get() * a.a.get() * effect_->flareIntensity.get());
  EXPECT_FLOAT_EQ(Vector(blits[7], kFxOffsetsName).x,
                  K(kFgeStretchOffsetFactor) * effect_->blurSpread.get() / aspect * K(kFgeOffsetScale));
  // The three stretch draws, 7 to 9, share one material but need different widths: the plain width
  // first, then the width times the second and the third factor. The weight has to be set anew
  // before each of them.
  EXPECT_FLOAT_EQ(blits[7]->material.floats.at(SlotText(kFxBlendWeightName)), width);
  EXPECT_FLOAT_EQ(blits[8]->material.floats.at(SlotText(kFxBlendWeightName)),
                  K(kFgeSecondStretchFactor) * width);
  EXPECT_FLOAT_EQ(blits[9]->material.floats.at(SlotText(kFxBlendWeightName)),
                  K(kFgeThirdStretchFactor) * width);
  // In the loop the offset comes from the stretch width and no longer from the blur spread. The
  // two draws of a turn differ in their factor.
  EXPECT_FLOAT_EQ(Vector(blits[10], kFxOffsetsName).x,
                  K(kFgeStreakFirstFactor) * width / aspect * K(kFgeOffsetScale));
  EXPECT_FLOAT_EQ(Vector(blits[11], kFxOffsetsName).x,
                  K(kFgeStreakSecondFactor) * width / aspect * K(kFgeOffsetScale));
  EXPECT_EQ(blits[12]->material.material, effect_->blendMaterial.get().address);
  EXPECT_EQ(blits[12]->material.floats.at(SlotText(kFxCompositeWeightName)),
            K(kFgeStreakCompositeWeight));
  for (int i = 5; i < 10; ++i) {
    EXPECT_EQ(blits[i]->material.material, effect_->flareMaterial.get().address) << i;
  }

  effect_->flareMode = 2;
  // The combined path puts a stage and a tint draw between the loop and the composite, which moves
  // the composite from index 12 to 14.
  EXPECT_EQ(Render(), Then(Then(kGlowOfOne, flare), {"-1:C>D", "-1:D>C", "-1:C>B", "0:B>T"}));
  // The earlier records belong to the mode 1 render, so they are fetched again before the indices
  // are used.
  blits = Blits();
  EXPECT_FLOAT_EQ(Vector(blits[10], kFxOffsetsName).x,
                  K(kFgeCombinedFirstFactor) * width / aspect * K(kFgeOffsetScale));
  EXPECT_EQ(blits[12]->material.floats.at(SlotText(kFxStageWeightName)),
            K(kFgeCombinedStageWeight));
  EXPECT_EQ(blits[13]->material.material, effect_->tintMaterial.get().address);
  EXPECT_EQ(blits[14]->material.floats.at(SlotText(kFxCompositeWeightName)),
            K(kFgeCombinedCompositeWeight));
}

TEST_F(FlareGlowTest, SizesAreTruncatedAndZeroGoesThrough) {
  // Half of 1023 is 511.5 and a quarter 255.75, and the fractions are dropped. The height of 3
  // becomes 1 and then 0, and the frame still runs to its end and gives its temporaries back.
  Render(1023, 3);
  EXPECT_EQ(Named("A")->width, 511u);
  EXPECT_EQ(Named("B")->width, 255u);
  EXPECT_EQ(Named("A")->height, 1u);
  EXPECT_EQ(Named("B")->height, 0u) << "no clamp to 1";
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

TEST_F(FlareGlowTest, TheDefaultsAndTheCompositePassOfTheFinalDrawOnly) {
  EXPECT_EQ(effect_->glowIterations.get(), 2);
  EXPECT_EQ(effect_->flareIterations.get(), 2);
  EXPECT_EQ(effect_->flareMode.get(), 1);
  EXPECT_FALSE(effect_->flareEnabled);
  EXPECT_EQ(effect_->reservedValue.get(), 0);
  EXPECT_EQ(effect_->reservedFloat.get(), K(kFgeReservedFloatDefault));
  EXPECT_EQ(effect_->tintColorD.b.get(), 0.0f);
  EXPECT_EQ(effect_->tintColorD.a.get(), K(kFgeTintDA));
  EXPECT_EQ(effect_->tintColorB.b.get(), K(kFgeTintBB));
  // The pass number must reach the last blit alone: the first keeps its own pass 2, and the last
  // changes from 0 to 3.
  effect_->compositePass = 3;
  const std::vector<std::string> blits = Render();
  EXPECT_EQ(blits.front(), "2:S>A");
  EXPECT_EQ(blits.back(), "3:B>T");
}

TEST_F(FlareGlowTest, TheStartMakesTheMaterialsInOrderBeforeTheSupportCheck) {
  // With image effects unsupported the support check fails and switches the effect off. Had it run
  // first, the materials might not have been made at all.
  render().capabilities().image_effects = false;
  scripting::StartStubCallRecord();
  script().Call(fn::FlareGlowEffect_Start, effect_);
  std::vector<uint32_t> made_from;
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    // Argument 0 is the object being constructed and argument 1 the shader, so the list shows
    // which shader each material came from, in order of creation.
    if (c.symbol == "UnityEngine.Material::.ctor(Shader)") made_from.push_back(c.arguments[1].word());
  }
  const FlareGlowEffect& e = *effect_;
  EXPECT_EQ(made_from,
            (std::vector<uint32_t>{e.compositeShader.get().address, e.tintShader.get().address,
                                   e.stageShader.get().address, e.blurShader.get().address,
                                   e.blendShader.get().address, e.flareShader.get().address,
                                   e.thresholdShader.get().address}));
  EXPECT_FALSE(Enabled(effect_.address)) << "the support check ran after them";
}

}  // namespace
}  // namespace firstpass_test
