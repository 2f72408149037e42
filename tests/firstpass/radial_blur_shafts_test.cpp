// RadialBlurShafts on the engine: the passes and temporaries of a render with and without the
// depth texture, the clamp of its iterations, the divisor by resolution mode, the composite pass
// by blend mode, the centre and the colour vector (tinted, or the fixed vector behind the
// camera), and the offsets from blit to blit.
#include "radial_blur_shafts.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Puts the effect on the fixture's camera with a shafts shader, an edge shader and a 64 by 32
// source, from which the expected sizes of the reduced textures follow.
class RadialBlurShaftsTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<RadialBlurShafts>(camera_object_, "RadialBlurShafts");
    effect_->shaftsShader = gref<Object>(Shader("Tests/Shafts", 5)->wrapper);
    effect_->edgeShader = gref<Object>(Shader("Tests/Edges", 1)->wrapper);
    source_ = render().CreateRenderTexture(64, 32, 0);
  }
  std::vector<std::string> Render() {
    return RecordRender(fn::RadialBlurShafts_Render, effect_, source_->wrapper);
  }
  engine::Vec4 VectorOf(const engine::DrawRecord* d, uint32_t name) {
    // The at() lookup fails on a name that was never set, so a missing vector cannot pass for one
    // of zeros.
    return d->material.vectors.at(SlotText(name));
  }

  gref<RadialBlurShafts> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(RadialBlurShaftsTest, TheIterationsAreClampedAndStoredAndEachDrawsTwoBlurBlits) {
  struct Row {
    int32_t iterations, clamped;
  };
  for (const Row& row : {Row{0, 1}, Row{-3, 1}, Row{9, 4}, Row{3, 3}, Row{2, 2}}) {
    SCOPED_TRACE(row.iterations);
    effect_->blurIterations = row.iterations;
    // One mask blit, two blurs for each iteration and one composite: 9 is clamped to 4 and gives 1
    // + 8 + 1 = 10 blits, -3 becomes 1 and gives 4. Each pair goes from B to A and back, so the
    // result is in B whatever the count.
    std::vector<std::string> expected = {"2:S>B"};
    for (int32_t i = 0; i < row.clamped; ++i) {
      expected.push_back("1:B>A");
      expected.push_back("1:A>B");
    }
    expected.push_back("0:S>T");
    EXPECT_EQ(Render(), expected);
    EXPECT_EQ(effect_->blurIterations.get(), row.clamped);
    EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"B", "A"}));
  }
}

TEST_F(RadialBlurShaftsTest, TheDivisorAndTheCompositePassFollowTheirModes) {
  struct Row {
    int32_t resolution_mode, blend_mode;
    uint32_t width, height;
    int32_t composite_pass;
  };
  // Mode 1 divides by 2, mode 2 by 1 and the other values by 4, so the 64 by 32 source gives 32 by
  // 16, 64 by 32 or 16 by 8. Blend mode 0 composites with pass 0, and the other values, -1
  // included, with pass 4.
  for (const Row& row : {Row{1, 0, 32, 16, 0}, Row{2, 1, 64, 32, 4}, Row{0, 2, 16, 8, 4},
                         Row{3, -1, 16, 8, 4}, Row{-1, 0, 16, 8, 0}}) {
    SCOPED_TRACE(row.resolution_mode);
    effect_->resolutionMode = row.resolution_mode;
    effect_->blendMode = row.blend_mode;
    Render();
    EXPECT_EQ(Named("A")->width, row.width);
    EXPECT_EQ(Named("B")->height, row.height);
    EXPECT_EQ(Named("A")->depth, 0);
    EXPECT_EQ(Named("B")->depth, 0);
    EXPECT_EQ(Blits().back()->pass, row.composite_pass);
  }
}

TEST_F(RadialBlurShaftsTest, WithoutTheDepthTextureTheMaskReadsTheCamerasBackground) {
  effect_->useDepthTexture = false;
  camera_->depth_texture_mode = 0;
  // The format is taken away so that a Start which still depended on it would disable the effect.
  // The recorded calls show that it does not even ask.
  render().capabilities().depth_format = false;
  scripting::StartStubCallRecord();
  script().Call(fn::RadialBlurShafts_Start, effect_);
  const auto start = scripting::StopStubCallRecord();
  EXPECT_TRUE(Symbols(start, "UnityEngine.SystemInfo::SupportsRenderTextureFormat").empty());
  EXPECT_TRUE(Enabled(effect_.address));
  // Pass 3 makes the mask here in place of pass 2. The blurs and the composite are the same as
  // with the depth texture.
  EXPECT_EQ(Render(), (std::vector<std::string>{"3:S>B", "1:B>A", "1:A>B", "1:B>A", "1:A>B",
                                                "0:S>T"}));
  // The names are in the order taken: A and B reduced, C the full-size background.
  EXPECT_EQ(Named("C")->width, 64u);
  EXPECT_EQ(Blits()[0]->material.textures.at(SlotText(kRbsBackgroundName)),
            Named("C")->wrapper);
  EXPECT_EQ(camera_->depth_texture_mode, 0) << "not touched";
  EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"C", "B", "A"}));
  // The background drawn into C, and C given back before the edge strips.
  const auto& draws = render().draw_log().draws;
  EXPECT_EQ(draws[0].call, "GL.ClearWithSkybox");
  EXPECT_EQ(draws[0].target.texture, Named("C")->wrapper);
  size_t release_c = 0, edges = 0;
  for (size_t i = 0; i < calls_.size(); ++i) {
    // The render releases three temporaries, so only the first release is kept, which the order
    // checked above shows to be C's.
    if (calls_[i].symbol == "UnityEngine.RenderTexture::ReleaseTemporary(RenderTexture)" &&
        release_c == 0) {
      release_c = i;
    }
    if (calls_[i].symbol == "UnityEngine.GL::LoadOrtho" && edges == 0) edges = i;
  }
  EXPECT_LT(release_c, edges);
}

TEST_F(RadialBlurShaftsTest, TheMaskIsBorderedOnBThroughTheEdgeMaterial) {
  Render();
  size_t strips = 0;
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.call != "GL.Quads") continue;
    ++strips;
    EXPECT_EQ(d.target.texture, Named("B")->wrapper);
    EXPECT_EQ(d.material.material, effect_->edgeMaterial.get().address);
    // 16 vertices are four quads of four corners, and all of them go out in a single draw.
    EXPECT_EQ(d.vertices.size(), 16u);
  }
  EXPECT_EQ(strips, 1u);
}

TEST_F(RadialBlurShaftsTest, TheCentreAndTheColourVector) {
  effect_->shaftsColor = Colour{0.5f, 0.25f, 1.0f, 1.0f};
  effect_->shaftsIntensity = 2.0f;
  effect_->screenPositionW = 3.0f;
  // No target is set yet, so the centre is the fixed one with a z of 0, and its w comes from
  // screenPositionW.
  Render();
  const engine::DrawRecord* last = Blits().back();
  const engine::Vec4 centre = VectorOf(last, kRbsPositionName);
  EXPECT_EQ(centre.x, SlotFloatValue(kRbsCentreX));
  EXPECT_EQ(centre.y, SlotFloatValue(kRbsCentreY));
  EXPECT_EQ(centre.z, 0.0f);
  EXPECT_EQ(centre.w, 3.0f);
  // The tint is the colour times the intensity of 2: 0.5 becomes 1, 0.25 becomes 0.5 and 1 becomes
  // 2, so the product is not limited to 1.
  const engine::Vec4 tint = VectorOf(last, kRbsColourName);
  EXPECT_EQ(tint.x, 1.0f);
  EXPECT_EQ(tint.y, 0.5f);
  EXPECT_EQ(tint.z, 2.0f);
  EXPECT_EQ(last->material.textures.at(SlotText(kRbsShaftsTextureName)), Named("B")->wrapper);
  EXPECT_FLOAT_EQ(last->material.floats.at(SlotText(kRbsThresholdName)),
                  SlotFloatValue(kRbsThresholdBase) - effect_->shaftsThreshold.get());
  // A target in front of the camera, then behind it.
  engine::GameObject* target = MakeObject("Target");
  effect_->targetTransform = gref<Object>(target->transform->wrapper);
  // The target's z comes back as the z of the centre, so its sign tells front from back. At -5 the
  // colour vector is all zeros instead of the tint, whose w in front is the alpha of 1 times the
  // intensity of 2.
  for (const float z : {5.0f, -5.0f}) {
    SCOPED_TRACE(z);
    eng().scene().SetWorldPosition(target->transform, {0, 0, z});
    Render();
    // Fetched again because the earlier pointer refers to a record of the previous render.
    last = Blits().back();
    EXPECT_NEAR(VectorOf(last, kRbsPositionName).z, z, 1e-4f);
    const engine::Vec4 colour = VectorOf(last, kRbsColourName);
    EXPECT_EQ(colour.x, z < 0 ? 0.0f : 1.0f);
    EXPECT_EQ(colour.w, z < 0 ? 0.0f : 2.0f);
  }
}

TEST_F(RadialBlurShaftsTest, EachBlurBlitDrawsWithTheOffsetSetBeforeIt) {
  effect_->blurIterations = 2;
  effect_->blurRadius = 2.0f;
  Render();
  const auto blits = Blits();
  // One mask, four blurs and one composite. The check is fatal because the lines below index up to
  // blit 5.
  ASSERT_EQ(blits.size(), 6u);
  const auto offset = [&](size_t i) { return VectorOf(blits[i], kRbsRadiusName).x; };
  const auto k = [&](uint32_t slot) { return static_cast<double>(SlotFloatValue(slot)); };
  // The offset set after the first blur of iteration i: the radius of 2 times a factor that grows
  // with i, over a divisor. It is worked out in double and narrowed to float only at the end, as
  // the expected values need the same rounding.
  const auto first = [&](int i) {
    return static_cast<float>(2.0 * (k(kRbsFirstFactor) * (k(kRbsFirstBase) + k(kRbsFirstStep) * i)) /
                              k(kRbsFirstDivisor));
  };
  const auto second = [&](int i) {
    return static_cast<float>(2.0 * (k(kRbsSecondFactor) *
                                     (k(kRbsSecondBase) + k(kRbsSecondStep) * i)) /
                              k(kRbsSecondDivisor));
  };
  const engine::Vec4 radius = VectorOf(blits[0], kRbsRadiusName);
  EXPECT_EQ(radius.x, SlotFloatValue(kRbsRadiusX) * 2.0f) << "the mask's radius vector";
  EXPECT_EQ(radius.z, 0.0f);
  // Each new offset is set after a blit and serves the next one. Blit 1 therefore uses the
  // starting offset, blit 2 first(0), blit 3, which opens the second iteration, second(0), and the
  // composite sees second(1), which no blur uses.
  EXPECT_FLOAT_EQ(offset(1), static_cast<float>(2.0 * k(kRbsFirstOffset)));
  EXPECT_FLOAT_EQ(offset(2), first(0));
  EXPECT_FLOAT_EQ(offset(3), second(0));
  EXPECT_FLOAT_EQ(offset(4), first(1));
  EXPECT_FLOAT_EQ(offset(5), second(1)) << "the last offset stays on the material";
  EXPECT_EQ(VectorOf(blits[2], kRbsRadiusName).y, offset(2));
  EXPECT_TRUE(render().TakenTemporaries().empty());
}

TEST_F(RadialBlurShaftsTest, TheDefaultsAndTheStartsDepthBit) {
  EXPECT_EQ(effect_->resolutionMode.get(), 1);
  EXPECT_EQ(effect_->blurIterations.get(), 2);
  EXPECT_EQ(effect_->shaftsColor.g.get(), 1.0f) << "the engine's white";
  EXPECT_EQ(effect_->blurRadius.get(), SlotFloatValue(kRbsBlurRadiusDefault));
  EXPECT_EQ(effect_->screenPositionW.get(), SlotFloatValue(kRbsPositionWDefault));
  EXPECT_TRUE(effect_->useDepthTexture);
  // The camera starts with another bit set: 2 | 1 = 3 shows that Start adds the depth bit and
  // keeps what was there.
  camera_->depth_texture_mode = 2;
  render().capabilities().depth_format = false;
  script().Call(fn::RadialBlurShafts_Start, effect_);
  EXPECT_NE(MaterialOf(effect_->shaftsMaterial.get().address), nullptr) << "made at start";
  EXPECT_NE(MaterialOf(effect_->edgeMaterial.get().address), nullptr);
  EXPECT_FALSE(Enabled(effect_.address));
  EXPECT_EQ(camera_->depth_texture_mode, 3) << "set after a failed check too";
}

}  // namespace
}  // namespace firstpass_test
