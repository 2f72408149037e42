// The two four-tap blurs: which temporary each pass reads and writes and which is shown, the tap
// orders, BlurFilter's shared material and BlurGlowFilter's start.
#include "blur_filter.h"
#include "blur_glow_filter.h"
#include "filters_fixture.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;

// Calls each filter's render entry point directly on textures made by code, then compares two
// records of the run. The stub calls give the handles of the temporaries in the order they were
// taken (A, then B), and the draw log gives the source, target, material and taps of each blit.
// Matching the handles to the blits shows which temporary a pass read, which it wrote and which
// was shown. The remaining tests call start and disable or step the frame loop, and follow when
// materials are made, shared and destroyed.
class BlursTest : public FiltersFixture {
 protected:
  // The multi-tap blits after the first one (the shrinking pass of the blur, the down-sample's
  // is a plain material blit for the glow): each (source, destination).
  struct Pass {
    uint32_t from, to;
    std::vector<std::array<float, 2>> taps;
  };
  // Picks the blits by their call name, so plain copies and single-material blits drop out. Each
  // entry is a copy of the values, not a pointer into the draw log as in Blits().
  std::vector<Pass> TapPasses() const {
    std::vector<Pass> out;
    for (const engine::DrawRecord* d : Blits()) {
      if (d->call == "Graphics.BlitMultiTap")
        out.push_back({d->blit_source, d->target.texture, d->taps});
    }
    return out;
  }
  // Gives each role its own shader, which lets a test tell from a material's constructor argument
  // which role it serves: first composites, second blurs, third down-samples.
  gref<BlurGlowFilter> Glow() {
    const gref<BlurGlowFilter> g(AddFilter("BlurGlowFilter"));
    g->firstShader = gref<Object>(Shader("Tests/Composite"));
    g->secondShader = gref<Object>(Shader("Tests/Blur"));
    g->thirdShader = gref<Object>(Shader("Tests/Downsample"));
    return g;
  }
};

TEST_F(BlursTest, TheBlurAlternatesBetweenItsTemporariesAndShowsTheLastWritten) {
  struct Case {
    int32_t passes;
    size_t ran;
  };
  // Zero and negative counts both run no blur pass. 31 runs in full, whereas the glow stops at 30.
  for (const Case& c :
       {Case{0, 0}, Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{31, 31}}) {
    SCOPED_TRACE(c.passes);
    const gref<BlurFilter> f(AddFilter("BlurFilter"));
    f->blurPasses = c.passes;
    f->tapSpread = 0.25f;
    const uint32_t source = Texture(1919, 1081), destination = Texture(8, 8);
    // The cases share one frame, so without a new log the blits of the earlier cases would be
    // counted again.
    ClearDrawLog();
    scripting::StartStubCallRecord();
    script().Call(fn::BlurFilter_Render, f.address, source, destination);
    const Calls calls = scripting::StopStubCallRecord();
    const Calls temps = CallsOf(calls, kGetTemporary);
    ASSERT_EQ(temps.size(), 2u);
    for (const auto& t : temps) {
      // A quarter of the source with the fraction dropped: 1919 / 4 = 479.75 gives 479, and 1081 /
      // 4 = 270.25 gives 270.
      EXPECT_EQ(t.arguments[0].word(), 479u);
      EXPECT_EQ(t.arguments[1].word(), 270u);
    }
    const uint32_t a = temps[0].result.word(), b = temps[1].result.word();
    const std::vector<Pass> passes = TapPasses();
    // The shrinking blit is multi-tap as well, hence one more entry than blur passes: a count of 3
    // gives 4.
    ASSERT_EQ(passes.size(), c.ran + 1);
    EXPECT_EQ(passes[0].from, source);
    EXPECT_EQ(passes[0].to, a) << "shrunk into A";
    const float down = SlotFloatValue(kBfDownsampleOffset);
    EXPECT_EQ(passes[0].taps, (std::vector<std::array<float, 2>>{
                                  {-down, -down}, {-down, down}, {down, down}, {down, -down}}));
    for (size_t i = 1; i < passes.size(); ++i) {
      // Entry 0 is the shrink, so blur passes count from i = 1: the first reads A and writes B,
      // the second reads B and writes A.
      const bool even = (i - 1) % 2 == 0;
      EXPECT_EQ(passes[i].from, even ? a : b) << i;
      EXPECT_EQ(passes[i].to, even ? b : a) << i;
      // The offset grows by tapSpread with each pass: the first uses the base alone, the third the
      // base plus 0.5. Tap 0 is the negative corner and tap 2 the positive one, so both signs are
      // checked.
      const float o = SlotFloatValue(kBfBaseOffset) + 0.25f * static_cast<float>(i - 1);
      EXPECT_FLOAT_EQ(passes[i].taps[0][0], -o);
      EXPECT_FLOAT_EQ(passes[i].taps[2][1], o);
    }
    const engine::DrawRecord* shown = Blits().back();
    EXPECT_EQ(shown->material.material, 0u);
    // An odd count ends in B, an even one in A. With no blur pass, A still holds the shrunk
    // source, and that is shown.
    EXPECT_EQ(shown->blit_source, c.ran % 2 == 1 ? b : a);
    EXPECT_EQ(shown->target.texture, destination);
    const Calls released = CallsOf(calls, kRelease);
    // Both temporaries go back in the order they were taken, even when no pass ran and B was never
    // written.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].arguments[0].word(), a);
    EXPECT_EQ(released[1].arguments[0].word(), b);
  }
}

TEST_F(BlursTest, TheGlowClampsItsPassesAndCompositesTheLastWrittenOverACopy) {
  struct Case {
    int32_t passes, stored;
  };
  for (const Case& c :
       {Case{0, 0}, Case{-1, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{30, 30}, Case{31, 30}}) {
    SCOPED_TRACE(c.passes);
    const gref<BlurGlowFilter> g = Glow();
    g->blurPasses = c.passes;
    const uint32_t source = Texture(16, 16), destination = Texture(16, 16);
    ClearDrawLog();
    scripting::StartStubCallRecord();
    script().Call(fn::BlurGlowFilter_Render, g.address, source, destination);
    const Calls calls = scripting::StopStubCallRecord();
    // Render writes the clamped count back into the field: -1 becomes 0 and 31 becomes 30.
    EXPECT_EQ(g->blurPasses.get(), c.stored);
    const Calls temps = CallsOf(calls, kGetTemporary);
    ASSERT_EQ(temps.size(), 2u);
    const uint32_t a = temps[0].result.word(), b = temps[1].result.word();
    const auto blits = Blits();
    // Three blits surround the blur passes: the down-sample before them, the copy and the
    // composite after. A count of 3 therefore gives 6 blits.
    ASSERT_EQ(blits.size(), static_cast<size_t>(c.stored) + 3);
    EXPECT_EQ(blits[0]->target.texture, a) << "down-sampled into A";
    EXPECT_EQ(blits[0]->material.material, g->thirdMaterial.raw.get());
    const std::vector<Pass> passes = TapPasses();
    for (size_t i = 0; i < passes.size(); ++i) {
      // The down-sample is not multi-tap here, so entry 0 is already the first blur pass and even
      // entries write B.
      EXPECT_EQ(passes[i].to, i % 2 == 0 ? b : a) << i;
    }
    const float o = SlotFloatValue(kBgfBaseOffset);
    if (!passes.empty()) {
      EXPECT_EQ(passes[0].taps,
                (std::vector<std::array<float, 2>>{{o, o}, {-o, o}, {o, -o}, {-o, -o}}));
    }
    // The copy has to come just before the composite: both write the destination, and a later copy
    // would cover the glow.
    const engine::DrawRecord* copy = blits[blits.size() - 2];
    EXPECT_EQ(copy->material.material, 0u);
    EXPECT_EQ(copy->blit_source, source);
    EXPECT_EQ(copy->target.texture, destination);
    const engine::DrawRecord* composite = blits.back();
    EXPECT_EQ(composite->material.material, g->firstMaterial.raw.get());
    EXPECT_EQ(composite->blit_source, c.stored % 2 == 1 ? b : a);
    EXPECT_EQ(composite->target.texture, destination);
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
}

TEST_F(BlursTest, TheGlowClampsItsStrengthAndSpreadBeforeDrawing) {
  const gref<BlurGlowFilter> g = Glow();
  // One value lies above its range and the other below, so each is stored as the limit it passed.
  g->glowStrength = 99.0f;
  g->tapSpread = -5.0f;
  g->blurPasses = 1;
  script().Call(fn::BlurGlowFilter_Render, g.address, Texture(8, 8), Texture(8, 8));
  EXPECT_EQ(g->glowStrength.get(), SlotFloatValue(kBgfStrengthMax));
  EXPECT_EQ(g->tapSpread.get(), SlotFloatValue(kBgfSpreadMin));
  // The composite's alpha is the unit clamp of the strength; the blur's adds the boost.
  const engine::MaterialSnapshot& composite = Blits().back()->material;
  EXPECT_EQ(composite.colors.at("_Color").a, 1.0f);
  // With one pass the blits are down-sample, blur, copy, composite, which puts the blur at index
  // 1.
  EXPECT_EQ(Blits()[1]->material.colors.at("_Color").a, SlotFloatValue(kBgfBlurColour + 3) + 1.0f);
}

TEST_F(BlursTest, OneBlurInstancesDisableRebuildsTheSharedMaterialForTheOther) {
  const gref<BlurFilter> first(AddFilter("BlurFilter"));
  const gref<BlurFilter> second(AddFilter("BlurFilter"));
  scripting::StartStubCallRecord();
  Step();
  for (const scripting::StubCall& c :
       CallsOf(scripting::StopStubCallRecord(), "UnityEngine.Object::op_Equality")) {
    EXPECT_EQ(c.arguments[1].word(), 0u) << "the shared material compared with null";
  }
  const uint32_t material = Blits().at(0)->material.material;
  ASSERT_NE(material, 0u);
  // The shader is looked up through the material while that is still alive, because the disable
  // below destroys both.
  const uint32_t shader = render().FindShader(MaterialOf(material)->shader)->wrapper;
  EXPECT_EQ(HideFlags(material), kFilterHideFlags);
  EXPECT_EQ(HideFlags(shader), kFilterHideFlags);
  for (const engine::DrawRecord* d : Blits()) {
    if (d->call == "Graphics.BlitMultiTap") {
      EXPECT_EQ(d->material.material, material);
    }
  }
  SetEnabled(first.address, false);
  EXPECT_FALSE(Alive(material));
  EXPECT_FALSE(Alive(shader)) << "its shader destroyed first";
  scripting::StartStubCallRecord();
  // Calls the disable method itself and leaves the component enabled, so the second filter still
  // renders in the next step and has to make a new material.
  script().Call(fn::BlurFilter_Disable, second.address);
  EXPECT_EQ(CallsOf(scripting::StopStubCallRecord(), kDestroyNow).size(), 0u)
      << "nothing live to destroy";
  Step();
  const uint32_t remade = Blits().at(0)->material.material;
  EXPECT_NE(remade, material);
  EXPECT_TRUE(Alive(remade));
  EXPECT_EQ(HideFlags(remade), kFilterHideFlags);
}

TEST_F(BlursTest, WithoutImageEffectsTheBlurMakesNoMaterialAtStart) {
  render().capabilities().image_effects = false;
  const gref<BlurFilter> f(AddFilter("BlurFilter"));
  scripting::StartStubCallRecord();
  script().Call(fn::BlurFilter_Start, f.address);
  // The whole list of engine calls is compared, so making a material or looking up a shader would
  // show up as an extra entry.
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord()),
            (std::vector<std::string>{"SystemInfo::get_supportsImageEffects",
                                      "Behaviour::set_enabled", "Object::op_Implicit"}))
      << "its disable finds no material";
  EXPECT_FALSE(Enabled(f.address));
}

TEST_F(BlursTest, TheGlowStartLogsOnceWithoutTheDownsampleShaderAndTestsEveryRoleOtherwise) {
  const gref<BlurGlowFilter> missing = Glow();
  missing->thirdShader = gref<Object>(0u);
  script().Call(fn::BlurGlowFilter_Start, missing.address);
  EXPECT_EQ(script().logs().matching(SlotText(kBgfMissingShaderText)).size(), 1u);
  EXPECT_FALSE(Enabled(missing.address));
  // The handles are joined bit by bit, so the result is zero only if all three are null.
  EXPECT_EQ(missing->firstMaterial.raw.get() | missing->secondMaterial.raw.get() |
                missing->thirdMaterial.raw.get(),
            0u)
      << "no material";

  const gref<BlurGlowFilter> g = Glow();
  render().FindShader("Tests/Blur")->supported = false;
  scripting::StartStubCallRecord();
  script().Call(fn::BlurGlowFilter_Start, g.address);
  const Calls calls = scripting::StopStubCallRecord();
  EXPECT_FALSE(Enabled(g.address));
  // The unsupported blur shader does not cut the start short: all three shaders are tested and all
  // three materials made, though the filter ends up disabled.
  EXPECT_EQ(CallsOf(calls, "UnityEngine.Shader::get_isSupported").size(), 3u);
  const Calls made = CallsOf(calls, kMaterialCtor);
  ASSERT_EQ(made.size(), 3u);
  // Argument 1 is the shader given to the constructor. The materials are made in the order second,
  // first, third, not in field order.
  EXPECT_EQ(made[0].arguments[1].word(), g->secondShader.raw.get()) << "blur";
  EXPECT_EQ(made[1].arguments[1].word(), g->firstShader.raw.get()) << "composite";
  EXPECT_EQ(made[2].arguments[1].word(), g->thirdShader.raw.get()) << "down-sample";
  // The log still holds the line from the first instance, so a count of 1 means this start added
  // none.
  EXPECT_EQ(script().logs().matching(SlotText(kBgfMissingShaderText)).size(), 1u);
}

}  // namespace
}  // namespace filters_test
