// DownsampleBlurEffect on the engine: the four temporaries (the source's size first, then the
// reduced ones, truncated), the shrink, the copy, the blur iterations vertical then horizontal,
// the final pass into the destination, every temporary given back, and the overflow of a reduced
// size.
#include <bit>

#include "downsample_blur_effect.h"
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Renders the effect from a source of a chosen size and checks the blits as short strings, each
// giving the pass, the texture read and the texture written. S is the source, T the destination
// and A to D the temporaries, which Named looks up by letter after the render. Render has to come
// before any use of Named, Blits or calls_, as these describe the last recorded call. The
// remaining tests cover the blur offsets, a size that overflows and the check made at start.
class DownsampleBlurTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<DownsampleBlurEffect>(camera_object_, "DownsampleBlurEffect");
    // Only shaders are given; the effect makes its own materials from them, which is why the tests
    // read the material fields after a call.
    effect_->firstShader = gref<Object>(Shader("Tests/DbeFirst")->wrapper);
    effect_->blurShader = gref<Object>(Shader("Tests/DbeBlur")->wrapper);
    effect_->downsampleShader = gref<Object>(Shader("Tests/DbeDown")->wrapper);
  }
  std::vector<std::string> Render(uint32_t width, uint32_t height) {
    source_ = render().CreateRenderTexture(width, height, 0);
    return RecordRender(fn::DownsampleBlurEffect_Render, effect_, source_->wrapper);
  }
  gref<DownsampleBlurEffect> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(DownsampleBlurTest, TheShrinkTheBlurTheFinalPassAndEveryTemporaryGivenBack) {
  std::vector<std::string> expected = {"0:S>B", "-1:B>C"};
  for (int32_t i = 0; i < kDbeBlurIterations; ++i) {
    // Each iteration goes from C to D and back, so the result is in C whatever the number of
    // iterations, and the final pass can read it there.
    expected.push_back("-1:C>D");
    expected.push_back("-1:D>C");
  }
  expected.insert(expected.end(), {"-1:S>A", "0:A>T"});
  EXPECT_EQ(Render(1280, 720), expected);
  EXPECT_EQ(Named("A")->width, 1280u);
  for (const char* any : {"A", "B", "C", "D"}) EXPECT_EQ(Named(any)->depth, 0);
  for (const char* reduced : {"B", "C", "D"}) {
    // A quarter of the source each way: 1280 / 4 = 320 and 720 / 4 = 180.
    EXPECT_EQ(Named(reduced)->width, 320u);
    EXPECT_EQ(Named(reduced)->height, 180u);
  }
  EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C", "D"}));
  const auto blits = Blits();
  EXPECT_EQ(blits[0]->material.material, effect_->downsampleMaterial.get().address);
  // Blits 0 and 1 are the shrink and the copy, so 2 is the first blur pass.
  EXPECT_EQ(blits[2]->material.material, effect_->blurMaterial.get().address);
  const engine::DrawRecord* last = blits.back();
  EXPECT_EQ(last->material.material, effect_->firstMaterial.get().address);
  EXPECT_EQ(last->material.textures.at(SlotText(kDbeBlurredName)), Named("C")->wrapper)
      << "the blurred reduced image";
  const engine::Vec4 settings = last->material.vectors.at(SlotText(kDbeSettingsName));
  EXPECT_EQ(settings.x, effect_->settingA.get());
  EXPECT_EQ(settings.z, effect_->settingC.get());
  // The materials are made before any size is read.
  size_t made = 0, sized = 0;
  for (size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].symbol == "UnityEngine.Material::.ctor(Shader)") made = i;
    if (calls_[i].symbol == "UnityEngine.RenderTexture::get_width" && sized == 0) sized = i;
  }
  EXPECT_LT(made, sized);
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

TEST_F(DownsampleBlurTest, TheOffsetsAreVerticalThenHorizontalOverTheAspect) {
  effect_->blurSpread = 2.0f;
  // 1279 / 4 is 319.75, which tells truncation (319) from rounding (320).
  Render(1279, 720);
  EXPECT_EQ(Named("B")->width, 319u) << "truncated";
  const auto blits = Blits();
  const float unit = SlotFloatValue(kDbeOffsetUnit);
  // The aspect comes from the source's full size, not from the truncated 319 by 180.
  const float aspect = 1279.0f * SlotFloatValue(kDbeAspectWidth) /
                       (720.0f * SlotFloatValue(kDbeAspectHeight));
  // Blits 2 and 3 are the two halves of the first iteration: the vertical one moves only y, the
  // horizontal one only x, divided by the aspect.
  const engine::Vec4 v = blits[2]->material.vectors.at(SlotText(kFxOffsetsName));
  const engine::Vec4 h = blits[3]->material.vectors.at(SlotText(kFxOffsetsName));
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 2.0f * unit);
  EXPECT_FLOAT_EQ(h.x, 2.0f * unit / aspect);
  EXPECT_EQ(h.y, 0.0f);
  EXPECT_EQ(h.w, 0.0f);
}

TEST_F(DownsampleBlurTest, AReducedSizeOutsideTheIntegersRaisesTheOverflow) {
  // Replaces the divisor's slot, which takes the float's bit pattern. 64 / 1e-10 is about 6.4e11,
  // far above the largest 32-bit integer, 2147483647.
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, kDbeSecondHeightDivisor,
                    std::bit_cast<uint32_t>(1e-10f));
  try {
    Render(64, 64);
    FAIL() << "no overflow";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kOverflow);
  }
  EXPECT_TRUE(Blits().empty()) << "before any blit";
}

TEST_F(DownsampleBlurTest, TheDefaultsAndTheStartsCheckWithoutDepth) {
  EXPECT_EQ(effect_->settingA.get(), SlotFloatValue(kDbeSettingADefault));
  EXPECT_EQ(effect_->blurSpread.get(), SlotFloatValue(kDbeBlurSpreadDefault));
  render().capabilities().depth_format = false;
  script().Call(fn::DownsampleBlurEffect_Start, effect_);
  EXPECT_TRUE(Enabled(effect_.address)) << "no depth needed";
  EXPECT_NE(MaterialOf(effect_->blurMaterial.get().address), nullptr);
  // The behaviour was still enabled after the first Start, so the false below is due to the
  // missing render textures alone.
  render().capabilities().render_textures = false;
  script().Call(fn::DownsampleBlurEffect_Start, effect_);
  EXPECT_FALSE(Enabled(effect_.address));
}

}  // namespace
}  // namespace firstpass_test
