// BlurCompositeEffect and DepthBlurComposite on the engine: their draws in order, the sizes of
// their temporaries (truncated, zero kept, the overflow), the offsets and where they are measured,
// the composite's inputs, every temporary given back in order, and the depth bit.
#include <bit>

#include "blur_composite_effect.h"
#include "depth_blur_composite.h"
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Runs two image effects through recorded render calls and compares what reached the engine with
// expected draws, sizes and material values. SetUp attaches an effect and its shaders, and Render
// makes a source texture and records one call. Blits, Named and Released then read that recording,
// so they belong after a Render and describe the latest one. A draw is written as "-1:S>A", from
// the source S or a temporary A, B or C to a temporary or the target T. Expected numbers come from
// the same slots the effects read, so rebinding a slot changes both sides together.
class BlurCompositeTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is tested here
    // before camera_object_ is used.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<BlurCompositeEffect>(camera_object_, "BlurCompositeEffect");
    effect_->blurShader = gref<Object>(Shader("Tests/BceBlur")->wrapper);
    effect_->compositeShader = gref<Object>(Shader("Tests/BceComposite")->wrapper);
  }
  std::vector<std::string> Render(uint32_t width, uint32_t height) {
    source_ = render().CreateRenderTexture(width, height, 0);
    return RecordRender(fn::BlurCompositeEffect_Render, effect_, source_->wrapper);
  }
  // The cast drops the fraction, so 719 over a divisor of 4 would be 179.75 and give 179. The
  // quotient must fit in 32 bits, which is why the overflow test does not call this.
  uint32_t Size(uint32_t size, uint32_t divisor_slot) {
    return static_cast<uint32_t>(static_cast<float>(size) / SlotFloatValue(divisor_slot));
  }
  gref<BlurCompositeEffect> effect_;
  engine::RenderTexture* source_ = nullptr;
};

// The source is carried through A into B, blurred from B to C and back to B, then drawn again from
// S to T with B as an extra texture. B is therefore both the start and the end of the blur pair.
TEST_F(BlurCompositeTest, FiveDrawsTheOffsetsOfTheBlurTemporaryAndTheComposite) {
  effect_->blurSpread = 2.0f;
  effect_->compositeSecondParameter = 0.5f;
  EXPECT_EQ(Render(1279, 719),
            (std::vector<std::string>{"-1:S>A", "-1:A>B", "-1:B>C", "-1:C>B", "-1:S>T"}));
  // The pairs stand in the order of the names A, B, C, so index i picks a temporary and its own
  // divisors.
  const std::pair<uint32_t, uint32_t> divisors[] = {
      {kBceIntermediateWidthDivisor, kBceIntermediateHeightDivisor},
      {kBceBlurWidthDivisor, kBceBlurHeightDivisor},
      {kBceScratchWidthDivisor, kBceScratchHeightDivisor}};
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Named(names[i])->width, Size(1279, divisors[i].first)) << names[i];
    EXPECT_EQ(Named(names[i])->height, Size(719, divisors[i].second)) << names[i];
    EXPECT_EQ(Named(names[i])->depth, 0);
  }
  EXPECT_EQ(Named("B")->width, 319u) << "1279 / 4 = 319.75, truncated";
  const auto blits = Blits();
  const float blur_w = static_cast<float>(Named("B")->width);
  const float blur_h = static_cast<float>(Named("B")->height);
  // Draw 2 is B>C with the vertical offset and draw 3 is C>B with the horizontal one. Both use the
  // same blur material, so the offsets are read from each draw's record: the material itself keeps
  // only the last vector set.
  const engine::Vec4 v = blits[2]->material.vectors.at(SlotText(kFxOffsetsName));
  const engine::Vec4 h = blits[3]->material.vectors.at(SlotText(kFxOffsetsName));
  EXPECT_EQ(v.x, 0.0f);
  // The offset is scale times spread over the size of B, with the spread of 2 set above. At a
  // scale of 1 and a height of 179 it would be 2 / 179, about 0.0112.
  EXPECT_FLOAT_EQ(v.y, SlotFloatValue(kBceVerticalScale) * 2.0f / blur_h);
  EXPECT_FLOAT_EQ(h.x, SlotFloatValue(kBceHorizontalScale) * 2.0f / blur_w);
  EXPECT_EQ(h.y, 0.0f);
  EXPECT_EQ(v.z + v.w + h.z + h.w, 0.0f);
  for (int i : {2, 3}) EXPECT_EQ(blits[i]->material.material, effect_->blurMaterial.get().address);
  const engine::DrawRecord* last = blits[4];
  EXPECT_EQ(last->material.material, effect_->compositeMaterial.get().address);
  // The last draw takes the source as its blit input, so the blurred image can reach it only
  // through this texture property.
  EXPECT_EQ(last->material.textures.at(SlotText(kBceBlurredName)), Named("B")->wrapper);
  EXPECT_EQ(last->material.floats.at(SlotText(kFxCompositeWeightName)),
            effect_->compositeStrength.get());
  EXPECT_EQ(last->material.floats.at(SlotText(kFxThresholdParamsName)), 0.5f);
  EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C"}));
  // The release order alone would not show a temporary that was taken and never given back; this
  // list must be empty for that.
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

// When B and C have the same size, an offset divided by the wrong one still looks right. Here the
// scratch divisors become 8, so at 640 wide C is 80 while B stays at 160, and the two results
// differ by a factor of two.
TEST_F(BlurCompositeTest, TheOffsetsFollowTheBlurTemporaryWhereTheScratchDiffers) {
  // A slot holds a raw 32-bit word, so the float is passed as its bits, 0x41000000 for 8.0f.
  // Passing the number itself would convert it to the integer 8.
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, kBceScratchWidthDivisor,
                    std::bit_cast<uint32_t>(8.0f));
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, kBceScratchHeightDivisor,
                    std::bit_cast<uint32_t>(8.0f));
  effect_->blurSpread = 1.0f;
  Render(640, 480);
  // Stops the test if the rebinding had no effect, since the checks below would then prove
  // nothing.
  ASSERT_NE(Named("B")->width, Named("C")->width);
  const auto blits = Blits();
  EXPECT_FLOAT_EQ(blits[2]->material.vectors.at(SlotText(kFxOffsetsName)).y,
                  SlotFloatValue(kBceVerticalScale) / static_cast<float>(Named("B")->height));
  EXPECT_FLOAT_EQ(blits[3]->material.vectors.at(SlotText(kFxOffsetsName)).x,
                  SlotFloatValue(kBceHorizontalScale) / static_cast<float>(Named("B")->width));
}

TEST_F(BlurCompositeTest, AQuotientBelowOneGivesSizeZeroAndNoSpreadStillBlurs) {
  // A width of 1 over 4 is 0.25 and truncates to 0. The size is not raised to 1 and no draw is
  // dropped, so the count stays at five.
  EXPECT_EQ(Render(1, 1).size(), 5u);
  EXPECT_EQ(Named("B")->width, 0u);
  EXPECT_EQ(Named("B")->height, 0u);
  EXPECT_TRUE(render().TakenTemporaries().empty());
  effect_->blurSpread = 0.0f;
  EXPECT_EQ(Render(64, 64).size(), 5u);
  const auto blits = Blits();
  // With no spread both blur draws read without any shift, yet they still run. An absent draw
  // would shift the indices used here.
  for (int i : {2, 3}) {
    const engine::Vec4 o = blits[i]->material.vectors.at(SlotText(kFxOffsetsName));
    EXPECT_EQ(o.x + o.y + o.z + o.w, 0.0f) << i;
  }
  EXPECT_EQ(effect_->compositeSecondParameter.get(), 0.0f) << "the default";
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

TEST_F(BlurCompositeTest, ASizeOutsideTheIntegersRaisesTheOverflowBeforeAnyDraw) {
  // 64 / 1e-10 is 6.4e11, far beyond a 32-bit integer, so the checked conversion of B's height
  // raises instead of wrapping.
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, kBceBlurHeightDivisor,
                    std::bit_cast<uint32_t>(1e-10f));
  try {
    Render(64, 64);
    FAIL() << "no overflow";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kOverflow);
  }
  // Only B's height is out of range, yet S>A is missing too: the sizes are worked out before the
  // first draw.
  EXPECT_TRUE(Blits().empty());
}

TEST_F(BlurCompositeTest, TheStartMakesTheMaterialsBeforeTheSupportCheckAndKeepsThem) {
  EXPECT_EQ(effect_->compositeStrength.get(), SlotFloatValue(kBceStrengthDefault));
  EXPECT_EQ(effect_->blurSpread.get(), SlotFloatValue(kBceSpreadDefault));
  // Without image effects the support check fails and the start disables the effect. Materials
  // found afterwards must have been made before that check.
  render().capabilities().image_effects = false;
  scripting::StartStubCallRecord();
  script().Call(fn::BlurCompositeEffect_Start, effect_);
  std::vector<uint32_t> made_from;
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    // Argument 0 of a constructor call is the object being built, so the shader is argument 1.
    if (c.symbol == "UnityEngine.Material::.ctor(Shader)") made_from.push_back(c.arguments[1].word());
  }
  EXPECT_EQ(made_from, (std::vector<uint32_t>{effect_->compositeShader.get().address,
                                              effect_->blurShader.get().address}));
  EXPECT_FALSE(Enabled(effect_.address));
  const uint32_t blur = effect_->blurMaterial.get().address;
  const uint32_t composite = effect_->compositeMaterial.get().address;
  ASSERT_NE(blur, 0u);
  ASSERT_NE(composite, 0u);
  Render(32, 32);
  // A render that built its materials again would leave new addresses here.
  EXPECT_EQ(effect_->blurMaterial.get().address, blur);
  EXPECT_EQ(effect_->compositeMaterial.get().address, composite);
}

// The same arrangement for the second effect, which needs a third shader because its first draw
// has a material of its own.
class DepthBlurCompositeTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<DepthBlurComposite>(camera_object_, "DepthBlurComposite");
    effect_->blurShader = gref<Object>(Shader("Tests/DbcBlur")->wrapper);
    effect_->prepassShader = gref<Object>(Shader("Tests/DbcPrepass")->wrapper);
    effect_->compositeShader = gref<Object>(Shader("Tests/DbcComposite")->wrapper);
  }
  std::vector<std::string> Render(uint32_t width, uint32_t height) {
    source_ = render().CreateRenderTexture(width, height, 0);
    return RecordRender(fn::DepthBlurComposite_Render, effect_, source_->wrapper);
  }
  gref<DepthBlurComposite> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(DepthBlurCompositeTest, ThreePlusTwoDrawsPerIterationAndTheHalvesTruncated) {
  // Both -1 and 0 give no blur draws and leave three in all, 1 gives five, and 3 gives nine.
  for (int32_t n : {-1, 0, 1, 3}) {
    SCOPED_TRACE(n);
    effect_->blurIterations = n;
    std::vector<std::string> expected = {"-1:S>A", "-1:A>B"};
    for (int32_t i = 0; i < n; ++i) expected.insert(expected.end(), {"-1:B>C", "-1:C>B"});
    expected.push_back("-1:S>T");
    EXPECT_EQ(Render(1279, 719), expected);
    // A keeps the full size of the source, while B and C take half: 1279 / 2 = 639.5 becomes 639
    // and 719 / 2 = 359.5 becomes 359.
    EXPECT_EQ(Named("A")->width, 1279u);
    EXPECT_EQ(Named("A")->height, 719u);
    for (const char* any : {"A", "B", "C"}) EXPECT_EQ(Named(any)->depth, 0);
    for (const char* half : {"B", "C"}) {
      EXPECT_EQ(Named(half)->width, 639u);
      EXPECT_EQ(Named(half)->height, 359u);
    }
    const auto blits = Blits();
    EXPECT_EQ(blits[0]->material.material, effect_->prepassMaterial.get().address);
    const engine::DrawRecord* last = blits.back();
    EXPECT_EQ(last->material.material, effect_->compositeMaterial.get().address);
    EXPECT_EQ(last->material.textures.at(SlotText(kDbcPrepassName)), Named("A")->wrapper);
    EXPECT_EQ(last->material.textures.at(SlotText(kBceBlurredName)), Named("B")->wrapper);
    EXPECT_EQ(last->material.floats.at(SlotText(kFxCompositeWeightName)),
              effect_->compositeStrength.get());
    // C appears even for -1 and 0, where no draw uses it: it is taken and released whatever the
    // count.
    EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(render().TakenTemporaries().empty());
    size_t vectors = 0;
    for (const scripting::StubCall& c : calls_) {
      vectors += c.symbol == "UnityEngine.Material::SetVector(string,Vector4)";
    }
    // One vector is set for each blur draw, so 3 iterations make 6. The max comes before the cast
    // because -2 as a size_t would be a huge number.
    EXPECT_EQ(vectors, static_cast<size_t>(std::max(n, 0) * 2));
    EXPECT_EQ(effect_->blurIterations.get(), n) << "not clamped";
  }
}

TEST_F(DepthBlurCompositeTest, OnlyTheHorizontalOffsetIsOverTheAspect) {
  effect_->blurSpread = 2.0f;
  Render(1280, 720);
  const auto blits = Blits();
  // Unlike the effect above, this offset is not divided by the size of a temporary. With both
  // factors at 1 the aspect would be 1280 / 720, about 1.78, and the horizontal offset that much
  // smaller than the vertical.
  const float offset = 2.0f * SlotFloatValue(kDbcOffsetScale);
  const float aspect = 1280.0f * SlotFloatValue(kDbcWidthFactor) /
                       (720.0f * SlotFloatValue(kDbcHeightFactor));
  const engine::Vec4 v = blits[2]->material.vectors.at(SlotText(kFxOffsetsName));
  const engine::Vec4 h = blits[3]->material.vectors.at(SlotText(kFxOffsetsName));
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, offset);
  EXPECT_FLOAT_EQ(h.x, offset / aspect);
  EXPECT_EQ(h.y, 0.0f);
  effect_->blurSpread = 0.0f;
  EXPECT_EQ(Render(1280, 720).size(), 5u) << "the blur draws still run";
  EXPECT_EQ(Blits()[3]->material.vectors.at(SlotText(kFxOffsetsName)).x, 0.0f);
}

TEST_F(DepthBlurCompositeTest, TheDefaultsTheDepthBitAndTheStartsDepthCheck) {
  EXPECT_EQ(effect_->blurIterations.get(), 1);
  EXPECT_EQ(effect_->compositeStrength.get(), SlotFloatValue(kDbcStrengthDefault));
  EXPECT_EQ(effect_->blurSpread.get(), SlotFloatValue(kDbcSpreadDefault));
  // Mode 4 with bit 1 added is 5. Enable is called twice because adding 1 instead of setting the
  // bit would end at 6.
  camera_->depth_texture_mode = 4;
  script().Call(fn::DepthBlurComposite_Enable, effect_);
  script().Call(fn::DepthBlurComposite_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 5) << "the depth bit added, the others kept";
  render().capabilities().depth_format = false;
  script().Call(fn::DepthBlurComposite_Start, effect_);
  EXPECT_FALSE(Enabled(effect_.address)) << "depth needed";
  EXPECT_NE(effect_->compositeMaterial.get().address, 0u) << "made before the check";
}

}  // namespace
}  // namespace firstpass_test
