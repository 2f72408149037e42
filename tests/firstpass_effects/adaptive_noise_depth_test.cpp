// AdaptiveLuminanceFilter's reduction chains and alternation, NoiseOverlayFilter's draw order,
// countdown and tiling, and DepthNormalsFilter's sizes, blits, start and depth request.
#include <cmath>

#include "adaptive_luminance_filter.h"
#include "depth_normals_filter.h"
#include "filters_fixture.h"
#include "noise_overlay_filter.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;
using Sizes = std::vector<std::pair<uint32_t, uint32_t>>;

// The tests follow the filter's four stages by its four materials: the first draw, the halvings,
// the adaptation and the output. One test calls the render directly for chosen source sizes; the
// alternation test runs real frames, because the index and the two adapted textures carry over
// from frame to frame.
class AdaptiveTest : public FiltersFixture {
 protected:
  gref<AdaptiveLuminanceFilter> Filter() {
    const gref<AdaptiveLuminanceFilter> a(AddFilter("AdaptiveLuminanceFilter"));
    // The shaders have different names, so a test can find one by name and withdraw its support.
    a->shader1 = gref<Object>(Shader("Tests/First"));
    a->shader2 = gref<Object>(Shader("Tests/Halve"));
    a->shader3 = gref<Object>(Shader("Tests/Adapt"));
    a->shader4 = gref<Object>(Shader("Tests/Output"));
    return a;
  }
};

// A side is halved in whole numbers and held at 1, until both are 1. So 80x45 gives 40x22, 5x2
// gives 2x1, and 2x1 gives 1x1, where the height can shrink no further. A 1x1 source needs a
// single texture and no halving.
TEST_F(AdaptiveTest, TheSourceIsReducedByHalvingToOnePixel) {
  const std::vector<std::pair<std::pair<uint32_t, uint32_t>, Sizes>> cases = {
      {{1280, 720},
       {{1280, 720},
        {640, 360},
        {320, 180},
        {160, 90},
        {80, 45},
        {40, 22},
        {20, 11},
        {10, 5},
        {5, 2},
        {2, 1},
        {1, 1}}},
      {{1920, 1080},
       {{1920, 1080},
        {960, 540},
        {480, 270},
        {240, 135},
        {120, 67},
        {60, 33},
        {30, 16},
        {15, 8},
        {7, 4},
        {3, 2},
        {1, 1}}},
      {{3, 5}, {{3, 5}, {1, 2}, {1, 1}}},
      {{1, 1}, {{1, 1}}},
  };
  for (const auto& [size, chain] : cases) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    const gref<AdaptiveLuminanceFilter> a = Filter();
    ClearDrawLog();
    scripting::StartStubCallRecord();
    script().Call(fn::AdaptiveLuminanceFilter_Render, a.address, Texture(size.first, size.second),
                  Texture(4, 4));
    const Calls calls = scripting::StopStubCallRecord();
    Sizes got;
    for (const scripting::StubCall& c : CallsOf(calls, kGetTemporary2)) {
      got.push_back({c.arguments[0].word(), c.arguments[1].word()});
    }
    EXPECT_EQ(got, chain);
    const auto blits = Blits();
    // For 1280x720 the chain has 11 textures, so there are 13 draws: one into the first texture,
    // 10 halvings, the adaptation and the output.
    ASSERT_EQ(blits.size(), chain.size() + 2) << "first, halvings, adaptation, output";
    EXPECT_EQ(blits[0]->material.material, a->material1.raw.get());
    for (size_t i = 1; i < chain.size(); ++i) {
      EXPECT_EQ(blits[i]->material.material, a->material2.raw.get());
    }
    EXPECT_EQ(blits[chain.size()]->material.material, a->material3.raw.get());
    EXPECT_EQ(blits.back()->material.material, a->material4.raw.get());
    // As many releases as textures in the chain, and none still taken afterwards, so the chain
    // does not outlive the render.
    EXPECT_EQ(CallsOf(calls, kRelease).size(), chain.size());
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
}

TEST_F(AdaptiveTest, TheTwoTexturesAlternateAndTheIndexSurvivesADisable) {
  const gref<AdaptiveLuminanceFilter> a = Filter();
  Step();  // enabled at creation, started, rendered once
  const Array<gref<Object>> textures = a->adaptedTextures.get();
  const uint32_t t0 = textures->at(0).address, t1 = textures->at(1).address;
  // The index moves from 0 to 1 in the first render. The texture at the old index is read and the
  // one at the new index written, so the render does not read the texture it draws into.
  EXPECT_EQ(a->currentIndex.get(), 1);
  // The adaptation is the draw before the last; the last one is the output.
  const auto adapt = Blits()[Blits().size() - 2];
  EXPECT_EQ(adapt->blit_source, t0);
  EXPECT_EQ(adapt->target.texture, t1);
  // The output reads the texture the adaptation has just written.
  EXPECT_EQ(Blits().back()->material.textures.at(SlotText(kAlfAdaptedName)), t1);
  EXPECT_EQ(HideFlags(t0), kFilterHideFlags);
  EXPECT_EQ(TextureOf(t0)->depth, 32);
  Step();
  EXPECT_EQ(a->currentIndex.get(), 0);
  EXPECT_EQ(Blits()[Blits().size() - 2]->blit_source, t1);

  Step();  // index 1 again
  // Kept so that the material can be checked after the disable has destroyed it.
  const uint32_t material1 = a->material1.raw;
  SetEnabled(a.address, false);
  EXPECT_FALSE(Alive(t0) || Alive(t1));
  // The array entries are cleared while the material field keeps its old address, so the two have
  // to be tested differently for being gone.
  EXPECT_EQ(a->adaptedTextures.get()->at(0).address, 0u);
  EXPECT_FALSE(Alive(material1));
  EXPECT_EQ(a->material1.raw.get(), material1) << "the field keeps it";
  EXPECT_EQ(a->currentIndex.get(), 1);
  SetEnabled(a.address, true);
  // Read before the next Step, which shows that the enable itself makes the textures and does not
  // leave it to the render.
  const uint32_t fresh1 = a->adaptedTextures.get()->at(1).address;
  Step();
  // The kept index goes on from 1 to 0, so the first render after the enable reads texture 1, into
  // which no adaptation has drawn yet.
  EXPECT_EQ(a->currentIndex.get(), 0);
  EXPECT_EQ(Blits()[Blits().size() - 2]->blit_source, fresh1) << "reads the fresh texture 1";
  EXPECT_NE(a->material1.raw.get(), material1);
}

TEST_F(AdaptiveTest, StartAsksTheShadersInItsOrderAndStopsAtTheFirstUnsupported) {
  const gref<AdaptiveLuminanceFilter> a = Filter();
  // The third shader is the first one asked about, so withdrawing its support ends the start after
  // one question.
  render().FindShader("Tests/Adapt")->supported = false;
  scripting::StartStubCallRecord();
  script().Call(fn::AdaptiveLuminanceFilter_Start, a.address);
  const Calls asked =
      CallsOf(scripting::StopStubCallRecord(), "UnityEngine.Shader::get_isSupported");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].arguments[0].word(), a->shader3.raw.get());
  EXPECT_FALSE(Enabled(a.address));
  render().FindShader("Tests/Adapt")->supported = true;
  // With the first shader unsupported the order becomes visible up to it: third, fourth, first.
  // The second is not reached.
  render().FindShader("Tests/First")->supported = false;
  scripting::StartStubCallRecord();
  script().Call(fn::AdaptiveLuminanceFilter_Start, a.address);
  std::vector<uint32_t> order;
  for (const auto& c :
       CallsOf(scripting::StopStubCallRecord(), "UnityEngine.Shader::get_isSupported")) {
    order.push_back(c.arguments[0].word());
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{a->shader3.raw, a->shader4.raw, a->shader1.raw}));
}

// The render is called directly, so a test sets the frame time and the countdown itself. The two
// overlay textures have different sizes, which keeps their tilings apart, and the two shaders have
// different names, so support can be taken from the alternate alone.
class NoiseTest : public FiltersFixture {
 protected:
  gref<NoiseOverlayFilter> Filter() {
    const gref<NoiseOverlayFilter> n(AddFilter("NoiseOverlayFilter"));
    n->primaryShader = gref<Object>(Shader("Tests/Primary"));
    n->alternateShader = gref<Object>(Shader("Tests/Alternate"));
    n->firstOverlayTexture = gref<Object>(Texture(64, 32));
    n->secondOverlayTexture = gref<Object>(Texture(256, 256));
    return n;
  }
};

TEST_F(NoiseTest, TheRenderClampsDrawsInOrderAndTilesTheSecondOverlayByTheScreen) {
  // The tiling is worked out from the screen and not from the 8x8 source. The second overlay is
  // 256x256, so its tiling is 1280 / 256 = 5 by 720 / 256 = 2.8125.
  ResizeEngine(1280, 720);
  const gref<NoiseOverlayFilter> n = Filter();
  n->offsetJitter = 7.0f;  // above its range
  // Already below zero, so this render has to re-draw the offsets and the countdown.
  n->offsetTimeLeft = -3.0f;
  // Set by hand because no Step is made that would set it.
  eng().time().delta_time = 0.25f;
  scripting::StartStubCallRecord();
  script().Call(fn::NoiseOverlayFilter_Render, n.address, Texture(8, 8), Texture(8, 8));
  const Calls calls = scripting::StopStubCallRecord();
  EXPECT_EQ(n->offsetJitter.get(), 1.0f) << "clamped into its range, stored";
  std::vector<std::string> order;
  for (const std::string& s : Symbols(calls, "UnityEngine.")) {
    // Keeps the material's setters, the blits and the random draws. Their order matters because a
    // draw takes the next number of the shared random sequence, so moving one would change the
    // values the others get.
    if (s.rfind("Material::Set", 0) == 0 || s.rfind("Graphics", 0) == 0 ||
        s.rfind("Random", 0) == 0) {
      order.push_back(s);
    }
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{
                "Random::get_value", "Random::get_value", "Random::get_value",
                "Material::SetTexture(string,Texture)", "Material::SetTexture(string,Texture)",
                "Random::get_value", "Random::get_value", "Material::SetVector(string,Vector4)",
                "Random::get_value", "Random::get_value", "Material::SetVector(string,Vector4)",
                "Random::Range(float,float)", "Random::Range(float,float)",
                "Material::SetVector(string,Vector4)",
                "Graphics::Blit(Texture,RenderTexture,Material)"}));
  const engine::MaterialSnapshot& m = Blits().back()->material;
  const engine::Vec4 second = m.vectors.at(SlotText(kNofSecondVectorName));
  EXPECT_EQ(second.z, 5.0f);
  EXPECT_EQ(second.w, 2.8125f);
  const engine::Vec4 first = m.vectors.at(SlotText(kNofFirstVectorName));
  // The first overlay is 64x32, which gives 1280 / 64 = 20 and 720 / 32 = 22.5, both divided
  // further by its size constant.
  EXPECT_EQ(first.z, 20.0f / SlotFloatValue(kNofFirstOverlaySize));
  EXPECT_EQ(first.w, 22.5f / SlotFloatValue(kNofFirstOverlaySize));
  // The countdown replaced by a fresh period, less this frame's time at once.
  const float period = static_cast<float>(calls[0].result.number);
  (void)period;
  // The fresh period lies between 0 and the factor divided by the re-draw rate. This frame's 0.25
  // is taken off in the same render, so the rest can be as low as -0.25 and stays below the upper
  // end.
  EXPECT_LT(n->offsetTimeLeft.get(), SlotFloatValue(kNofPeriodFactor) / n->offsetRedrawRate.get());
  EXPECT_GE(n->offsetTimeLeft.get(), -0.25f);
}

TEST_F(NoiseTest, TheCountdownRedrawsOnlyAtTheThresholdAndTheAlternateNeedsItsShader) {
  const gref<NoiseOverlayFilter> n = Filter();
  n->offsetTimeLeft = 1.0f;
  eng().time().delta_time = 0.25f;
  script().Call(fn::NoiseOverlayFilter_Render, n.address, Texture(8, 8), Texture(8, 8));
  // 1 - 0.25 = 0.75: the countdown still runs down in a frame without a re-draw, and the second
  // offset keeps its initial 0.
  EXPECT_EQ(n->offsetTimeLeft.get(), 0.75f) << "no re-draw above the threshold";
  EXPECT_EQ(n->secondOffsetX.get(), 0.0f);
  EXPECT_TRUE(Alive(n->primaryMaterial.raw) && Alive(n->alternateMaterial.raw))
      << "both made at the first request";
  EXPECT_EQ(Blits().back()->material.material, n->primaryMaterial.raw.get());
  // Both materials exist already, so switching the flag between renders changes which one draws
  // and needs no new start.
  n->usePrimaryMaterial = false;
  script().Call(fn::NoiseOverlayFilter_Render, n.address, Texture(8, 8), Texture(8, 8));
  EXPECT_EQ(Blits().back()->material.material, n->alternateMaterial.raw.get());

  const gref<NoiseOverlayFilter> lone = Filter();
  // An unsupported alternate shader does not switch the filter off. The start records it, and the
  // render then falls back to the primary material although the flag asks for the alternate, whose
  // material is not made.
  render().FindShader("Tests/Alternate")->supported = false;
  lone->usePrimaryMaterial = false;
  script().Call(fn::NoiseOverlayFilter_Start, lone.address);
  EXPECT_TRUE(Enabled(lone.address));
  EXPECT_TRUE(lone->alternateUnsupported);
  script().Call(fn::NoiseOverlayFilter_Render, lone.address, Texture(8, 8), Texture(8, 8));
  EXPECT_EQ(Blits().back()->material.material, lone->primaryMaterial.raw.get());
  EXPECT_EQ(lone->alternateMaterial.raw.get(), 0u);

  const gref<NoiseOverlayFilter> unset = Filter();
  // A shader that is not set at all is treated more strictly than an unsupported one: the start
  // logs it once and switches the filter off.
  unset->alternateShader = gref<Object>(0u);
  script().Call(fn::NoiseOverlayFilter_Start, unset.address);
  EXPECT_FALSE(Enabled(unset.address));
  EXPECT_EQ(script().logs().matching(SlotText(kNofUnsetShaderText)).size(), 1u);
}

// The tests call the start and the render directly and read the temporaries, the draws and the
// values stored back into the filter. The start has to come before the render, because it decides
// whether the filter is supported.
class DepthNormalsTest : public FiltersFixture {
 protected:
  gref<DepthNormalsFilter> Filter(size_t passes = 5) {
    const gref<DepthNormalsFilter> d(AddFilter("DepthNormalsFilter"));
    // The pass count is part of the name, so shaders with different counts do not share one, and a
    // test can look up the five-pass shader by its name.
    d->filterShader = gref<Object>(Shader("Tests/DepthNormals" + std::to_string(passes), passes));
    return d;
  }
  // Clears the draw log first, so Blits() holds this render's draws alone.
  Calls Render(gref<DepthNormalsFilter> d, uint32_t source, uint32_t destination) {
    ClearDrawLog();
    scripting::StartStubCallRecord();
    script().Call(fn::DepthNormalsFilter_Render, d.address, source, destination);
    return scripting::StopStubCallRecord();
  }
};

TEST_F(DepthNormalsTest, TheFirstPassTextureFollowsTheFactorAndTheNoiseTiling) {
  struct Case {
    int32_t factor, stored;
    uint32_t w, h;
  };
  // The factor is clamped to 1..6 and stored back: 0 becomes 1 and 7 becomes 6. The sides are
  // divided in whole numbers, so 1280 / 6 gives 213 and 720 / 6 gives 120.
  for (const Case& c : {Case{1, 1, 1280, 720}, Case{2, 2, 640, 360}, Case{6, 6, 213, 120},
                        Case{0, 1, 1280, 720}, Case{7, 6, 213, 120}}) {
    SCOPED_TRACE(c.factor);
    const gref<DepthNormalsFilter> d = Filter();
    script().Call(fn::DepthNormalsFilter_Start, d.address);
    d->downsampleFactor = c.factor;
    // Without blur there is a single temporary, the first pass's own, so its size can be read from
    // the one call.
    d->blurSize = 0;
    const Calls calls = Render(d, Texture(1280, 720), Texture(16, 16));
    EXPECT_EQ(d->downsampleFactor.get(), c.stored);
    const Calls temps = CallsOf(calls, kGetTemporary);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0].arguments[0].word(), c.w);
    EXPECT_EQ(temps[0].arguments[1].word(), c.h);
    const engine::Vec4 tiling = Blits()[0]->material.vectors.at(SlotText(kDnfTilingName));
    EXPECT_EQ(tiling.x, static_cast<float>(c.w)) << "no noise texture: divisors 1";
    EXPECT_EQ(tiling.y, static_cast<float>(c.h));
  }
  const gref<DepthNormalsFilter> d = Filter();
  d->noiseTexture = gref<Object>(Texture(64, 64));
  script().Call(fn::DepthNormalsFilter_Start, d.address);
  Render(d, Texture(1280, 720), Texture(16, 16));
  const engine::Vec4 tiling = Blits()[0]->material.vectors.at(SlotText(kDnfTilingName));
  // The factor is left at its initial value here. The first pass is 640x360, so the tiling is 640
  // / 64 = 10 by 360 / 64 = 5.625: it follows the reduced size, not the source's.
  EXPECT_EQ(tiling.x, 10.0f);
  EXPECT_EQ(tiling.y, 5.625f);
  EXPECT_EQ(MaterialOf(d->filterMaterial.raw)->textures.at(SlotText(kDnfNoiseName)),
            d->noiseTexture.raw.get());
}

TEST_F(DepthNormalsTest, TwoBlitsWithoutBlurAndFourWithIt) {
  // The blur size is clamped to 0..4 and stored back: -3 becomes 0 and takes the short path, 9
  // becomes 4. The count depends on whether the stored size is zero, not on how large it is.
  for (const auto& [blur, stored, count] :
       {std::tuple{0, 0, 2u}, std::tuple{-3, 0, 2u}, std::tuple{2, 2, 4u}, std::tuple{9, 4, 4u}}) {
    SCOPED_TRACE(blur);
    const gref<DepthNormalsFilter> d = Filter();
    script().Call(fn::DepthNormalsFilter_Start, d.address);
    d->blurSize = blur;
    // Beyond the shader's five passes, to show that this index is handed on without a clamp.
    d->firstPassIndex = 7;
    const uint32_t source = Texture(1280, 720), destination = Texture(16, 16);
    const Calls calls = Render(d, source, destination);
    EXPECT_EQ(d->blurSize.get(), stored);
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), count);
    EXPECT_EQ(blits[0]->pass, 7) << "the first pass index as it is";
    // The last draw uses pass 4, the last of the five, and combines the source with the result of
    // the earlier draws.
    EXPECT_EQ(blits.back()->pass, 4);
    EXPECT_EQ(blits.back()->blit_source, source);
    EXPECT_EQ(blits.back()->target.texture, destination);
    if (stored == 0) {
      EXPECT_EQ(blits[0]->blit_source, source);
      // Without blur the first pass's texture goes straight into the final draw as its input.
      EXPECT_EQ(blits.back()->material.textures.at(SlotText(kDnfInputName)),
                blits[0]->target.texture);
    } else {
      // With blur the first pass and the first blur draw get no source texture; the second blur
      // draw gets the source.
      EXPECT_EQ(blits[0]->blit_source, 0u);
      EXPECT_EQ(blits[1]->blit_source, 0u);
      EXPECT_EQ(blits[1]->pass, 3);
      EXPECT_EQ(blits[2]->blit_source, source);
      EXPECT_EQ(blits[2]->pass, 3);
      const std::string step = SlotText(kDnfStepName);
      // The blur runs in two directions, both with pass 3: first a step along x, then one along y.
      // The step is the stored size over the source's side, so 9 is clamped to 4 and gives 4 /
      // 1280 = 0.003125 across.
      EXPECT_FLOAT_EQ(blits[1]->material.vectors.at(step).x, static_cast<float>(stored) / 1280.0f);
      EXPECT_FLOAT_EQ(blits[2]->material.vectors.at(step).y, static_cast<float>(stored) / 720.0f);
    }
    EXPECT_EQ(CallsOf(calls, kGetTemporary).size(), CallsOf(calls, kRelease).size());
    EXPECT_TRUE(render().TakenTemporaries().empty());
  }
}

TEST_F(DepthNormalsTest, StartNeedsFivePassesAndEnableSetsTheDepthBit) {
  // The pass count must be exactly five: one pass more is refused just like one pass fewer, and
  // the filter is switched off.
  for (const auto& [passes, ok] :
       {std::pair{4u, false}, std::pair{5u, true}, std::pair{6u, false}}) {
    SCOPED_TRACE(passes);
    const gref<DepthNormalsFilter> d = Filter(passes);
    script().Call(fn::DepthNormalsFilter_Start, d.address);
    EXPECT_EQ(static_cast<bool>(d->supported), ok);
    EXPECT_EQ(Enabled(d.address), ok);
  }
  // Set back to 1 because the filters made above have already changed the camera's mode. The
  // enable adds the bit of value 2 and keeps the one already there: 1 | 2 = 3.
  camera_->depth_texture_mode = 1;
  Filter();  // enabled at creation
  EXPECT_EQ(camera_->depth_texture_mode, 3);
}

TEST_F(DepthNormalsTest, SwitchedOffAtRenderItCopiesTheSourceSoThatTheDestinationIsFilled) {
  const gref<DepthNormalsFilter> d = Filter();
  script().Call(fn::DepthNormalsFilter_Start, d.address);
  // Support is withdrawn after a start that passed, so the render's own check has to notice it.
  render().FindShader("Tests/DepthNormals5")->supported = false;
  const uint32_t source = Texture(8, 8), destination = Texture(8, 8);
  Render(d, source, destination);
  // The render switches the filter off but still draws in that same call, a plain copy without a
  // material, as the draws below show.
  EXPECT_FALSE(Enabled(d.address));
  const auto blits = Blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->material.material, 0u);
  EXPECT_EQ(blits[0]->blit_source, source);
  EXPECT_EQ(blits[0]->target.texture, destination);
  EXPECT_TRUE(d->supported) << "kept";
}

}  // namespace
}  // namespace filters_test
