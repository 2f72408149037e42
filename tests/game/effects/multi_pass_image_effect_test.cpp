// The game's glow on the engine's camera: its defaults, the start's checks, the frame's passes
// (down-sample, blur passes between two quarter-size buffers, copy, composite), the settings
// clamped and stored back, and the materials the disable destroys and the getters make anew.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/multi_pass_image_effect.h"
#include "engine_stubs.h"
#include "game_screen_effects_fixture.h"

namespace game_test {
namespace {

class MultiPassImageEffectTest : public GameEffectsFixture {
 protected:
  void SetUp() override {
    GameEffectsFixture::SetUp();
    if (HasFatalFailure()) return;
    composite_ = Shader("Tests/Glow Composite");
    blur_ = Shader("Tests/Glow Blur");
    downsample_ = Shader("Tests/Glow Downsample");
  }
  // The glow on the camera with the shaders a level gives it (each may be left out).
  gref<MultiPassImageEffect> AddGlow(bool composite = true, bool blur = true,
                                     bool downsample = true) {
    const auto e = AddBehaviourOf<MultiPassImageEffect>(camera_object_, "MultiPassImageEffect");
    if (composite) e->compositeShader = gref<Object>(composite_->wrapper);
    if (blur) e->blurShader = gref<Object>(blur_->wrapper);
    if (downsample) e->downsampleShader = gref<Object>(downsample_->wrapper);
    return e;
  }
  float Slotf(uint32_t slot) { return SlotFloatValue(slot); }
  // The blits of the frame, apart from the camera's own.
  struct Draw {
    std::string call;  // "copy", "material" or "taps"
    uint32_t material, source, destination;
    size_t taps;
  };
  std::vector<Draw> Draws() {
    std::vector<Draw> out;
    for (const engine::DrawRecord* d : Blits()) {
      out.push_back({d->material.material == 0 ? "copy" : d->taps.empty() ? "material" : "taps",
                     d->material.material, d->blit_source, d->target.texture, d->taps.size()});
    }
    return out;
  }

  engine::Shader* composite_ = nullptr;
  engine::Shader* blur_ = nullptr;
  engine::Shader* downsample_ = nullptr;
};

TEST_F(MultiPassImageEffectTest, ConstructionSetsTheDefaultsThenRunsTheBehaviourBase) {
  float seen = -1;
  script().BindStub(stub::MonoBehaviour_ctor,
                    [&](uint32_t self) { seen = script().Read<float>(self + 0x28); });
  const auto e = AddGlow(false, false, false);
  EXPECT_EQ(seen, Slotf(kMpieIntensityInitial)) << "set before the base runs";
  EXPECT_EQ(e->iterations.get(), 3);
  EXPECT_EQ(e->spread.get(), Slotf(kMpieSpreadInitial));
  EXPECT_EQ(e->tint.r.get(), Slotf(kMpieTintInitial));
  EXPECT_EQ(e->tint.a.get(), Slotf(kMpieTintInitialA));
  for (uint32_t at = 0x10; at < 0x28; at += 4) EXPECT_EQ(script().Read<uint32_t>(e.address + at), 0u);
}

// The start: without image effects, off before anything else; without a down-sample shader, the
// log line and off with no material made; otherwise the three materials made (blur, composite,
// down-sample, hidden) and each unsupported shader switches it off. Switching off runs the disable
// hook at once, which destroys the composite and blur materials made so far.
TEST_F(MultiPassImageEffectTest, StartChecksSupportTheDownsampleShaderAndEachMaterialsShader) {
  struct Case {
    const char* what;
    bool image_effects, downsample;
    engine::Shader* unsupported;
    bool enabled;
    size_t materials;
    bool blur_alive, composite_alive;  // after the start
  };
  const Case cases[] = {
      {"all there", true, true, nullptr, true, 3, true, true},
      {"no image effects", false, true, nullptr, false, 0, false, false},
      {"no down-sample shader", true, false, nullptr, false, 0, false, false},
      {"blur unsupported", true, true, blur_, false, 3, false, true},
      {"down-sample unsupported", true, true, downsample_, false, 3, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    render().capabilities().image_effects = k.image_effects;
    if (k.unsupported) k.unsupported->supported = false;
    const auto e = AddGlow(true, true, k.downsample);
    script().logs().clear();
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    EXPECT_EQ(Enabled(e.address), k.enabled);
    EXPECT_EQ(CallsTo(calls, kNewMaterial), k.materials);
    EXPECT_EQ(script().logs().matching(SlotText(kMpieMissingShader)).size(),
              k.downsample ? 0u : 1u);
    if (k.materials) {
      const auto made = CallsOf(calls, kNewMaterial);
      EXPECT_EQ(made[0]->arguments[1].word(), blur_->wrapper);
      EXPECT_EQ(made[1]->arguments[1].word(), composite_->wrapper);
      EXPECT_EQ(made[2]->arguments[1].word(), downsample_->wrapper);
      EXPECT_EQ(eng().scene().IsAlive(e->blurMaterial.get().address), k.blur_alive);
      EXPECT_EQ(eng().scene().IsAlive(e->compositeMaterial.get().address), k.composite_alive);
      ASSERT_NE(MaterialOf(e->downsampleMaterial.get().address), nullptr) << "kept";
      EXPECT_EQ(MaterialOf(e->downsampleMaterial.get().address)->hide_flags, 13);
      if (k.composite_alive) {
        EXPECT_EQ(MaterialOf(e->compositeMaterial.get().address)->hide_flags, 13);
      }
      EXPECT_EQ(CallsTo(calls, "UnityEngine.Shader::get_isSupported"), 3u) << "all three asked";
    }
    if (k.unsupported) k.unsupported->supported = true;
    render().capabilities().image_effects = true;
    eng().scene().Destroy(e.address);
    Step();
  }
}

// A missing composite or blur shader: its getter makes a material on none, which takes the
// engine's default shader; that shader is supported, so the start leaves the effect on and its
// frames draw that pass with the default shader (a copy of its source), nothing raised.
TEST_F(MultiPassImageEffectTest, AMissingCompositeOrBlurShaderLeavesTheEffectOnTheDefaultShader) {
  for (const bool composite : {false, true}) {
    SCOPED_TRACE(composite ? "no blur shader" : "no composite shader");
    const auto e = AddGlow(composite, !composite, true);
    script().logs().clear();
    Step();
    EXPECT_TRUE(Enabled(e.address));
    const uint32_t made =
        composite ? e->blurMaterial.get().address : e->compositeMaterial.get().address;
    ASSERT_NE(MaterialOf(made), nullptr) << "made on none";
    EXPECT_EQ(MaterialOf(made)->shader, "Diffuse");
    Step();
    EXPECT_TRUE(script().logs().matching("Exception").empty());
    bool drawn = false;
    for (const engine::DrawRecord* d : Blits()) drawn = drawn || d->material.material == made;
    EXPECT_TRUE(drawn) << "the pass drawn with the default shader";
    ExpectNoTemporaryKept();
    eng().scene().Destroy(e.address);
    Step();
  }
}

// The frame's passes by `iterations` (clamped to 0..30 and stored back): the down-sample into the
// first buffer, the blur passes alternating from it, the plain copy into the destination, the
// composite from the buffer with the last result; both buffers at a quarter of the source and
// given back.
TEST_F(MultiPassImageEffectTest, TheBlurPassesAlternateAndTheCompositeReadsTheLastResult) {
  const auto e = AddGlow();
  Step();
  struct Case {
    int32_t iterations, stored;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {45, 30}, {-2, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.iterations);
    e->iterations = k.iterations;
    scripting::StartStubCallRecord();
    Step();
    const auto calls = scripting::StopStubCallRecord();
    EXPECT_EQ(e->iterations.get(), k.stored);
    const auto temporaries = CallsOf(calls, kTemporary);
    ASSERT_EQ(temporaries.size(), 2u);
    for (const auto* t : temporaries) {
      EXPECT_EQ(t->arguments[0].word(), render().framebuffer().width / 4);
      EXPECT_EQ(t->arguments[1].word(), render().framebuffer().height / 4);
      EXPECT_EQ(t->arguments[2].word(), 0u);
    }
    const uint32_t first = temporaries[0]->result.word(), second = temporaries[1]->result.word();
    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(draws.size(), static_cast<size_t>(3 + k.stored));
    EXPECT_EQ(draws[0].material, e->downsampleMaterial.get().address);
    EXPECT_EQ(draws[0].destination, first);
    uint32_t from = first, to = second;
    for (int32_t i = 0; i < k.stored; ++i) {
      const Draw& d = draws[1 + i];
      EXPECT_EQ(d.call, "taps") << i;
      EXPECT_EQ(d.material, e->blurMaterial.get().address);
      EXPECT_EQ(d.source, from) << i;
      EXPECT_EQ(d.destination, to) << i;
      std::swap(from, to);
    }
    const Draw& copy = draws[1 + k.stored];
    EXPECT_EQ(copy.call, "copy") << "the destination gets the image first";
    EXPECT_EQ(copy.destination, 0u);
    const Draw& composite = draws[2 + k.stored];
    EXPECT_EQ(composite.material, e->compositeMaterial.get().address);
    EXPECT_EQ(composite.source, k.stored % 2 ? second : first);
    EXPECT_EQ(composite.destination, 0u);
    const auto released = CallsOf(calls, kRelease);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0]->arguments[0].word(), first);
    EXPECT_EQ(released[1]->arguments[0].word(), second);
    ExpectNoTemporaryKept();
  }
}

// The taps of pass i at o = base + i × spread, in their order; the colours of the three passes;
// intensity and spread clamped and stored back.
TEST_F(MultiPassImageEffectTest, TapsColoursAndClampsFollowTheSettings) {
  const auto e = AddGlow();
  Step();
  struct Case {
    float intensity, spread;
    float stored_intensity, stored_spread;
  };
  const float imin = Slotf(kMpieIntensityMin), imax = Slotf(kMpieIntensityMax);
  const float smin = Slotf(kMpieSpreadMin), smax = Slotf(kMpieSpreadMax);
  const Case cases[] = {
      {imin - 1, smin - 1, imin, smin},
      {1.5f, (smin + smax) / 2, 1.5f, (smin + smax) / 2},
      {3.0f, smax, 3.0f, smax},
      {imax + 5, smax + 1, imax, smax},
  };
  e->iterations = 3;
  e->tint = Colour{0.5f, 0.25f, 0.75f, 0.8f};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.intensity << " " << k.spread);
    e->intensity = k.intensity;
    e->spread = k.spread;
    Step();
    EXPECT_EQ(e->intensity.get(), k.stored_intensity);
    EXPECT_EQ(e->spread.get(), k.stored_spread);
    const auto blits = Blits();
    ASSERT_EQ(blits.size(), 6u);  // down-sample, three taps, copy, composite
    const engine::Color down = blits[0]->material.colors.at("_Color");
    EXPECT_FLOAT_EQ(down.r, 0.5f);
    EXPECT_FLOAT_EQ(down.g, 0.25f);
    EXPECT_FLOAT_EQ(down.b, 0.75f);
    EXPECT_FLOAT_EQ(down.a, 0.8f / Slotf(kMpieTintAlphaDivisor));
    const float boost = std::clamp(
        (k.stored_intensity - Slotf(kMpieBoostOffset)) / Slotf(kMpieBoostDivisor), 0.0f, 1.0f);
    for (int32_t i = 0; i < 3; ++i) {
      const engine::DrawRecord* d = blits[1 + i];
      const float o = Slotf(kMpieTapBase) + static_cast<float>(i) * k.stored_spread;
      const std::vector<std::array<float, 2>> taps{{o, o}, {-o, o}, {o, -o}, {-o, -o}};
      ASSERT_EQ(d->taps.size(), 4u);
      for (size_t t = 0; t < 4; ++t) {
        EXPECT_FLOAT_EQ(d->taps[t][0], taps[t][0]) << i << " " << t;
        EXPECT_FLOAT_EQ(d->taps[t][1], taps[t][1]) << i << " " << t;
      }
      const engine::Color c = d->material.colors.at("_Color");
      EXPECT_FLOAT_EQ(c.r, Slotf(kMpieBlurColour));
      EXPECT_FLOAT_EQ(c.g, Slotf(kMpieBlurColourG));
      EXPECT_FLOAT_EQ(c.b, Slotf(kMpieBlurColourB));
      EXPECT_FLOAT_EQ(c.a, Slotf(kMpieBlurAlphaBase) + boost);
    }
    const engine::Color glow = blits[5]->material.colors.at("_Color");
    EXPECT_FLOAT_EQ(glow.r, Slotf(kMpieCompositeColour));
    EXPECT_FLOAT_EQ(glow.g, Slotf(kMpieCompositeColourG));
    EXPECT_FLOAT_EQ(glow.b, Slotf(kMpieCompositeColourB));
    EXPECT_FLOAT_EQ(glow.a, std::clamp(k.stored_intensity, 0.0f, 1.0f));
  }
}

// The disable destroys the composite and blur materials at once and keeps the down-sample one;
// after the next enable the getters make the two anew and the down-sample material is the same.
TEST_F(MultiPassImageEffectTest, DisableDestroysTwoMaterialsAndTheNextFramesMakeThemAnew) {
  const auto e = AddGlow();
  Step();
  const uint32_t composite = e->compositeMaterial.get().address;
  const uint32_t blur = e->blurMaterial.get().address;
  const uint32_t downsample = e->downsampleMaterial.get().address;
  scripting::StartStubCallRecord();
  SetEnabled(e.address, false);
  const auto calls = scripting::StopStubCallRecord();
  const auto destroyed = CallsOf(calls, kDestroyNow);
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0]->arguments[0].word(), composite);
  EXPECT_EQ(destroyed[1]->arguments[0].word(), blur);
  EXPECT_FALSE(eng().scene().IsAlive(composite)) << "at once";
  EXPECT_FALSE(eng().scene().IsAlive(blur));
  EXPECT_TRUE(eng().scene().IsAlive(downsample));
  SetEnabled(e.address, true);
  Step();
  EXPECT_NE(e->compositeMaterial.get().address, composite);
  EXPECT_NE(e->blurMaterial.get().address, blur);
  EXPECT_TRUE(eng().scene().IsAlive(e->compositeMaterial.get().address));
  EXPECT_TRUE(eng().scene().IsAlive(e->blurMaterial.get().address));
  EXPECT_EQ(e->downsampleMaterial.get().address, downsample);
  EXPECT_EQ(Blits().back()->material.material, e->compositeMaterial.get().address);
  // A second disable with the two already gone destroys nothing more.
  SetEnabled(e.address, false);
  scripting::StartStubCallRecord();
  script().Call(fn::MultiPassImageEffect_ReleaseMaterials, e);
  EXPECT_EQ(CallsTo(scripting::StopStubCallRecord(), kDestroyNow), 0u);
}

// The glow's picture on CPU shaders (the down-sample copies, the blur averages its four taps, the
// composite scales the blurred buffer by its alpha) reaches the screen in place of the image.
TEST_F(MultiPassImageEffectTest, TheCompositedGlowReachesTheScreen) {
  render().set_cpu_pixels(true);
  camera_->clear_color = {0.2f, 0.2f, 0.2f, 1};
  Step();
  const auto before = render().framebuffer().Pixel(8, 8);
  render().DefineShader("Tests/Glow Blur", {[](const engine::ShaderPixel& p) {
                          engine::Color sum{0, 0, 0, 0};
                          for (size_t t = 0; t < 4; ++t) {
                            const engine::Color c = p.Tap(t);
                            sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4, 1};
                          }
                          return sum;
                        }});
  render().DefineShader("Tests/Glow Composite", {[](const engine::ShaderPixel& p) {
                          const engine::Color s = p.Source();
                          const float a = p.ColorOf("_Color").a;
                          return engine::Color{s.r * a, s.g * a, s.b * a, 1};
                        }});
  const auto e = AddGlow();
  e->intensity = 0.5f;
  Step();
  const auto with = render().framebuffer().Pixel(8, 8);
  EXPECT_NE(with, before);
  const uint8_t glow = static_cast<uint8_t>(std::lround(51 * std::clamp(e->intensity.get(), 0.0f, 1.0f)));
  EXPECT_NEAR(with[0], glow, 1) << "the grey scaled by the clamped intensity";
  ExpectNoTemporaryKept();
}

}  // namespace
}  // namespace game_test
