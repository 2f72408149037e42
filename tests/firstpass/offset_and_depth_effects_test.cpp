// TexelOffsetFilter and DepthSinglePassEffect on the engine's camera: their defaults, the vectors
// they hand their material from the source's shape and their fields, the pass chosen by the mode,
// and the camera's depth-texture mode on enable.
#include "depth_single_pass_effect.h"
#include "screen_effect_fixture.h"
#include "texel_offset_filter.h"

namespace firstpass_test {
namespace {

// Puts one effect at a time on the fixture's camera, steps the engine and inspects the single blit
// that results: its pass, its material and the values set on that material. Expected numbers are
// computed from the module's own constants, so the tests fix the formula and the order of
// components, not the constants. Where a test loops, it destroys the effect and steps again before
// adding the next, because a leftover effect would draw too and break the count of one blit.
class OffsetAndDepthTest : public ScreenEffectFixture {
 protected:
  template <typename T>
  gref<T> Effect(const char* class_name, const char* shader) {
    // The shader is assigned after the behaviour is added and before the first step, so the
    // material made for the draw has a shader to use.
    const gref<T> e = AddBehaviourOf<T>(camera_object_, class_name);
    e->shader = gref<Object>(Shader(shader, 2)->wrapper);
    return e;
  }
};

TEST_F(OffsetAndDepthTest, TheTexelOffsetIsCorrectedByTheSourcesAspectRatio) {
  struct Row {
    uint32_t width, height;
    float horizontal, vertical;
  };
  // Wide, tall and square shapes: 64 / 32 doubles the horizontal amount, 0.25 to 0.5, and 32 / 64
  // halves it, -1 to -0.5, before the constant factors apply. The last row checks that zero
  // amounts give a zero vector.
  for (const Row& row : {Row{64, 32, 0.25f, 0.5f}, Row{32, 64, -1.0f, 3.0f}, Row{7, 7, 0, 0}}) {
    SCOPED_TRACE(row.width);
    engine::RenderTexture* target = render().CreateRenderTexture(row.width, row.height, 0);
    // The camera draws into a texture of the row's size, which gives the effect a source of that
    // shape.
    camera_->target_texture = target->wrapper;
    const gref<TexelOffsetFilter> e = Effect<TexelOffsetFilter>("TexelOffsetFilter", "Tests/Tof");
    e->horizontalAmount = row.horizontal;
    e->verticalAmount = row.vertical;
    Step();
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    const engine::Vec4 v = blits[0]->material.vectors.at(SlotText(kTofOffsetName));
    const float k = SlotFloatValue(kTofScale);
    // Both sizes are converted to float first; as integers, 32 / 64 would be 0 and the expected
    // offset would vanish.
    const float aspect = SlotFloatValue(kTofWidthFactor) * static_cast<float>(row.width) /
                         (SlotFloatValue(kTofHeightFactor) * static_cast<float>(row.height));
    EXPECT_FLOAT_EQ(v.x, k * aspect * row.horizontal);
    // Only the horizontal part carries the aspect ratio; the vertical amount is just scaled.
    EXPECT_FLOAT_EQ(v.y, k * row.vertical);
    EXPECT_EQ(v.z, v.x);
    EXPECT_EQ(v.w, v.y);
    EXPECT_EQ(blits[0]->material.material, e->material.get().address);
    EXPECT_EQ(blits[0]->pass, -1) << "no pass number";
    eng().scene().Destroy(e.address);
    Step();
  }
}

TEST_F(OffsetAndDepthTest, TheTexelOffsetDefaultsAreTheModuleConstants) {
  const gref<TexelOffsetFilter> e = AddBehaviourOf<TexelOffsetFilter>(camera_object_,
                                                                      "TexelOffsetFilter");
  EXPECT_EQ(e->horizontalAmount.get(), SlotFloatValue(kTofHorizontalDefault));
  EXPECT_EQ(e->verticalAmount.get(), SlotFloatValue(kTofVerticalDefault));
}

TEST_F(OffsetAndDepthTest, TheDepthEffectsModeChoosesThePassAndItsVectorRepeatsTheSecondFactor) {
  // 2 and -1 are there to show that just 0 selects pass 0, and that any other value tried goes to
  // pass 1 instead of being used as a pass number.
  for (const int32_t mode : {0, 1, 2, -1}) {
    SCOPED_TRACE(mode);
    const gref<DepthSinglePassEffect> e =
        Effect<DepthSinglePassEffect>("DepthSinglePassEffect", "Tests/Dsp");
    e->passMode = mode;
    // The two factors differ, so the check on w can tell which of them is repeated there.
    e->firstFactor = 3.0f;
    e->secondFactor = 5.0f;
    e->blendValue = 0.5f;
    e->effectColour = Colour{0.1f, 0.2f, 0.3f, 0.4f};
    Step();
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->pass, mode == 0 ? 0 : 1);
    const engine::Vec4 v = blits[0]->material.vectors.at(SlotText(kDspFactorsName));
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.z, SlotFloatValue(kDspThirdComponent));
    EXPECT_EQ(v.w, 5.0f) << "the second factor again";
    EXPECT_EQ(blits[0]->material.floats.at(SlotText(kDspBlendName)), 0.5f);
    const engine::Vec4 c = blits[0]->material.vectors.at(SlotText(kDspColourName));
    EXPECT_EQ(c.x, 0.1f);
    EXPECT_EQ(c.w, 0.4f);
    EXPECT_EQ(eng().scene().FindAs<engine::RenderTexture>(blits[0]->blit_source)->filter_mode, 0)
        << "the source is sampled in mode 0";
    eng().scene().Destroy(e.address);
    Step();
  }
}

TEST_F(OffsetAndDepthTest, TheDepthEffectsDefaultsAndItsDepthRequirement) {
  const gref<DepthSinglePassEffect> e =
      AddBehaviourOf<DepthSinglePassEffect>(camera_object_, "DepthSinglePassEffect");
  EXPECT_EQ(e->passMode.get(), 0);
  EXPECT_EQ(e->firstFactor.get(), SlotFloatValue(kDspFirstFactorDefault));
  EXPECT_EQ(e->secondFactor.get(), SlotFloatValue(kDspSecondFactorDefault));
  EXPECT_EQ(e->effectColour.r.get(), 1.0f) << "the engine's white";
  EXPECT_EQ(e->effectColour.a.get(), 1.0f);
  // Enabled when added: bit value 2 set, bit 1 kept, twice the same.
  EXPECT_EQ(camera_->depth_texture_mode, 2);
  // Starting from 1, the first enable gives 1 | 2 = 3 and the second leaves 3. Adding 2 instead of
  // setting the bit would give 5 the second time.
  camera_->depth_texture_mode = 1;
  for (int i = 0; i < 2; ++i) {
    script().Call(fn::DepthSinglePassEffect_Enable, e);
    EXPECT_EQ(camera_->depth_texture_mode, 3);
  }
  // The start makes the material, then asks for the depth format.
  e->shader = gref<Object>(Shader("Tests/Dsp")->wrapper);
  // With the depth format reported as unavailable the effect must end up disabled, yet its
  // material exists, which shows that the material is made before the support check can switch the
  // effect off.
  render().capabilities().depth_format = false;
  script().Call(fn::DepthSinglePassEffect_Start, e);
  ASSERT_NE(MaterialOf(e->material.get().address), nullptr);
  EXPECT_EQ(MaterialOf(e->material.get().address)->shader, "Tests/Dsp");
  EXPECT_FALSE(Enabled(e.address));
}

}  // namespace
}  // namespace firstpass_test
