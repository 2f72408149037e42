// FocalBlurSingleMaterial on the engine: the passes in their order for the pre-pass on and off
// and the iteration counts (clamped or not), the reduced sizes, the focal depth and its band, the
// offsets, and the four temporaries given back in order.
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// One shader serves every step of this effect, so the tests recognise a step by its pass number
// and not by its material. Each test sets fields on the effect, renders a 1280 by 720 source, and
// compares the recorded blits, the values bound to the draws and the fields the effect wrote back.
// Settings stay on the effect between renders, so a test must set each value it relies on. The
// texture names in names_ belong to the latest render.
class FocalBlurSingleMaterialTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<FocalBlurSingleMaterial>(camera_object_, "FocalBlurSingleMaterial");
    effect_->shader = gref<Object>(Shader("Tests/Fbs", 8)->wrapper);
    source_ = render().CreateRenderTexture(1280, 720, 0);
  }
  // The blits of one render: "pass:from>to" with the temporaries named A to D by the order they
  // were taken, S the source and T the destination.
  std::vector<std::string> Render() {
    // Fills calls_ and names_ as well, so Released and the lookups by name have to come after it.
    return RecordRender(fn::FocalBlurSingleMaterial_Render, effect_, source_->wrapper);
  }
  std::vector<std::string> Released() { return ScreenEffectFixture::Released(calls_, names_); }
  gref<FocalBlurSingleMaterial> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(FocalBlurSingleMaterialTest, ThePassesInOrderForEachSetting) {
  // The field clamped is the value expected in blurIterations after the render; prepass_iterations
  // has no such partner because it is left as given.
  struct Row {
    bool prepass;
    int32_t prepass_iterations, blur_iterations, clamped;
    bool alternate;
    std::vector<std::string> blits;
  };
  // In the first row passes 0, 3 and 7 form the pre-pass and 5, 6 and 1 the main part, with one
  // pair of draws per iteration. In the second row 0 and -1 iterations remove passes 3 and 6
  // entirely, and the alternate composite uses pass 4 in place of 1. In the third the pre-pass is
  // off, so its count of 3 has no effect.
  const std::vector<Row> rows = {
      {true, 1, 1, 1, false,
       {"0:S>A", "-1:A>C", "3:C>D", "3:D>C", "7:C>B", "5:S>A", "-1:S>D", "6:D>C", "6:C>D",
        "1:S>T"}},
      {true, 0, -1, 0, true, {"0:S>A", "-1:A>C", "7:C>B", "5:S>A", "-1:S>D", "4:S>T"}},
      {false, 3, 2, 2, false,
       {"5:S>A", "-1:S>D", "6:D>C", "6:C>D", "6:D>C", "6:C>D", "1:S>T"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.blits.size());
    effect_->prepass = row.prepass;
    effect_->prepassIterations = row.prepass_iterations;
    effect_->blurIterations = row.blur_iterations;
    effect_->alternateComposite = row.alternate;
    EXPECT_EQ(Render(), row.blits);
    EXPECT_EQ(effect_->blurIterations.get(), row.clamped);
    EXPECT_EQ(effect_->prepassIterations.get(), row.prepass_iterations) << "never clamped";
    // All four are released even when the settings leave one unused, as B is in the third row.
    EXPECT_EQ(Released(), (std::vector<std::string>{"A", "B", "C", "D"}));
    const size_t clears = Symbols(calls_, "UnityEngine.GL::Clear").size();
    EXPECT_EQ(clears, row.prepass ? 0u : 1u) << "A cleared in place of the pre-pass";
    // Clears are logged among the draws, so their target can be looked up by name like that of a
    // blit.
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.call == "GL.Clear") {
        EXPECT_EQ(names_[d.target.texture], "A");
      }
    }
  }
  // Shows the difference between the two counts: 100 pre-pass iterations all run, while 9 blur
  // iterations are lowered to 4.
  effect_->prepass = true;
  effect_->prepassIterations = 100;
  effect_->blurIterations = 9;
  const auto blits = Render();
  EXPECT_EQ(std::count(blits.begin(), blits.end(), "3:C>D"), 100);
  EXPECT_EQ(std::count(blits.begin(), blits.end(), "6:D>C"), 4);
  EXPECT_EQ(effect_->blurIterations.get(), 4);
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

TEST_F(FocalBlurSingleMaterialTest, TheReducedSizesFollowTheClampedDivisor) {
  struct Row {
    int32_t divisor, clamped;
    uint32_t width, height;
  };
  // The divisor is held between 1 and 4, and the division drops the remainder: 1280 / 3 gives 426.
  // A divisor of 7 becomes 4 and gives 320 by 180.
  for (const Row& row : {Row{3, 3, 426, 240}, Row{0, 1, 1280, 720}, Row{-5, 1, 1280, 720},
                         Row{7, 4, 320, 180}}) {
    SCOPED_TRACE(row.divisor);
    effect_->downsampleDivisor = row.divisor;
    Render();
    EXPECT_EQ(effect_->downsampleDivisor.get(), row.clamped);
    for (const char* name : {"C", "D"}) {
      // names_ leads from the texture to its name, so finding C or D means searching through the
      // values.
      for (const auto& [wrapper, n] : names_) {
        if (n != name) continue;
        const auto* t = eng().scene().FindAs<engine::RenderTexture>(wrapper);
        EXPECT_EQ(t->width, row.width);
        EXPECT_EQ(t->height, row.height);
      }
    }
  }
}

TEST_F(FocalBlurSingleMaterialTest, TheFocalDepthItsBandAndTheOffsets) {
  camera_->near_clip = 0.5f;
  camera_->far_clip = 100.0f;
  effect_->focalDepthFactor = 2.0f;
  effect_->blurSpread = 3.0f;
  // Without the pre-pass and with one iteration the frame has five blits: pass 5, the copy, the
  // vertical step, the horizontal step and the composite. The indexes further down rely on this.
  effect_->prepass = false;
  effect_->blurIterations = 1;
  const float near_margin = SlotFloatValue(kFbsNearMargin);
  const float far_margin = SlotFloatValue(kFbsFarMargin);
  const float bound = SlotFloatValue(kFbsFarBound);
  // Depths 0.02 and 0.99 lie near the ends of the range, where the lower limit of 0 and the upper
  // bound can take over from the margins.
  for (const float distance : {10.0f, 2.0f, 99.0f}) {
    SCOPED_TRACE(distance);
    effect_->focalDistance = distance;
    Render();
    // The near clip does not enter the result: distance 10 gives 10 / 100 = 0.1, whereas measuring
    // from the near clip of 0.5 would give about 0.095.
    const float depth = distance / 100.0f;
    EXPECT_NEAR(effect_->focalDepth.get(), depth, 1e-6f);
    EXPECT_NEAR(effect_->focalNear.get(), std::max(depth - near_margin, 0.0f), 1e-6f);
    EXPECT_NEAR(effect_->focalFar.get(), std::min(depth + far_margin, bound), 1e-6f);
    EXPECT_FLOAT_EQ(effect_->focalDepthScaled.get(), effect_->focalDepth.get() * 2.0f);
    const engine::DrawRecord* last = Blits().back();
    // One vector carries the whole band to the composite: near edge, focal depth, far edge and the
    // scaled depth.
    const engine::Vec4 band = last->material.vectors.at(SlotText(kFbsFocalName));
    EXPECT_EQ(band.x, effect_->focalNear.get());
    EXPECT_EQ(band.y, effect_->focalDepth.get());
    EXPECT_EQ(band.z, effect_->focalFar.get());
    EXPECT_EQ(band.w, effect_->focalDepthScaled.get());
  }
  // The blur's offsets: vertical first, then horizontal divided by the aspect.
  const auto blits = Blits();
  const float q = SlotFloatValue(kFbsOffsetScale);
  const engine::Vec4 v = blits[2]->material.vectors.at(SlotText(kFxOffsetsName));
  const engine::Vec4 h = blits[3]->material.vectors.at(SlotText(kFxOffsetsName));
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_FLOAT_EQ(v.y, 3.0f * SlotFloatValue(kFbsBlurVertical) * q);
  // The source is 1280 / 720, about 1.78 times as wide as high, and the horizontal offset is
  // divided by that ratio to make up for it.
  EXPECT_FLOAT_EQ(h.x, 3.0f * SlotFloatValue(kFbsBlurHorizontal) / (1280.0f / 720.0f) * q);
  EXPECT_EQ(h.y, 0.0f);
  EXPECT_EQ(blits.back()->material.textures.at(SlotText(kFbsFocusTextureName)),
            blits[0]->target.texture) << "the composite reads pass 5's result";
  // The copy's target is also where the horizontal step ends, so this compares the bound texture
  // with the finished blur.
  EXPECT_EQ(blits.back()->material.textures.at(SlotText(kFbsBlurredName)),
            blits[1]->target.texture);
}

TEST_F(FocalBlurSingleMaterialTest, TheDefaultsTheStartAndTheDepthTextureMode) {
  EXPECT_EQ(effect_->downsampleDivisor.get(), 2);
  EXPECT_EQ(effect_->blurIterations.get(), 2);
  EXPECT_TRUE(effect_->prepass);
  EXPECT_EQ(effect_->prepassIterations.get(), 2);
  EXPECT_EQ(effect_->focalDistance.get(), SlotFloatValue(kFbsFocalDistanceDefault));
  EXPECT_EQ(effect_->focalDepthScaled.get(), SlotFloatValue(kFbsDepthScaledDefault));
  EXPECT_EQ(camera_->depth_texture_mode, 1);
  // 2 | 1 is 3, and the second enable must not change it again.
  camera_->depth_texture_mode = 2;
  script().Call(fn::FocalBlurSingleMaterial_Enable, effect_);
  script().Call(fn::FocalBlurSingleMaterial_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 3);
  render().capabilities().depth_format = false;
  script().Call(fn::FocalBlurSingleMaterial_Start, effect_);
  // Start builds the material from the shader although the depth format is missing, and only then
  // is the effect off.
  EXPECT_NE(MaterialOf(effect_->material.get().address), nullptr);
  EXPECT_FALSE(Enabled(effect_.address)) << "depth needed";
}

}  // namespace
}  // namespace firstpass_test
