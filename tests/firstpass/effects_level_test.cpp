// The stand-in level of the screen effects (data/scenes/EffectsLevel) in the frame loop: the
// camera's chain of nine first-pass effects and the game's glow on the engine's CPU shaders, draw
// after draw in component order; one effect switched off midway and one shader changed.
#include <cstddef>
#include <set>

#include "depth_single_pass_effect.h"
#include "depth_three_material_effect.h"
#include "downsample_blur_effect.h"
#include "focal_blur_single_material.h"
#include "frustum_ray_depth_effect.h"
#include "quad_splat_focal_blur.h"
#include "radial_blur_shafts.h"
#include "screen_effect_fixture.h"
#include "texel_offset_filter.h"
#include "three_float_filter.h"

namespace firstpass_test {
namespace {

// The camera's effects in component order, and where each keeps its materials.
enum Effect : size_t {
  kAdjust, kOffset, kDepthTint, kHaze, kBloom, kSplatFocus, kFog, kShafts, kFocalBand, kGlow,
  kEffectCount
};
const std::vector<std::vector<uint32_t>> kMaterialFields = {
    {offsetof(ThreeFloatFilter, material)},
    {offsetof(TexelOffsetFilter, material)},
    {offsetof(DepthSinglePassEffect, material)},
    {offsetof(DepthThreeMaterialEffect, firstMaterial),
     offsetof(DepthThreeMaterialEffect, secondMaterial),
     offsetof(DepthThreeMaterialEffect, thirdMaterial)},
    {offsetof(DownsampleBlurEffect, firstMaterial), offsetof(DownsampleBlurEffect, blurMaterial),
     offsetof(DownsampleBlurEffect, downsampleMaterial)},
    {offsetof(QuadSplatFocalBlur, blurMaterial), offsetof(QuadSplatFocalBlur, mainMaterial),
     offsetof(QuadSplatFocalBlur, splatMaterial)},
    {offsetof(FrustumRayDepthEffect, material)},
    {offsetof(RadialBlurShafts, shaftsMaterial), offsetof(RadialBlurShafts, edgeMaterial)},
    {offsetof(FocalBlurSingleMaterial, material)},
    {0x14, 0x1C, 0x24},  // the game's glow: composite, blur, down-sample
};

class EffectsLevelTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effects_ = LoadLevelEffects("EffectsLevel", "Effects Camera");
    ASSERT_EQ(effects_.size(), size_t{kEffectCount});
    camera_of_level_ = level_camera_->components[1]->wrapper;
    adjust_ = gref<ThreeFloatFilter>(effects_[kAdjust]);
    offset_ = gref<TexelOffsetFilter>(effects_[kOffset]);
    depth_ = gref<DepthSinglePassEffect>(effects_[kDepthTint]);
    glow_ = effects_[kGlow];
  }
  // The blits of the frame: the material each drew with, its source and its destination.
  struct Blit {
    uint32_t material, source, destination;
  };
  std::vector<Blit> FrameBlits() const {
    std::vector<Blit> out;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == engine::DrawSource::kBlit) {
        out.push_back({d.material.material, d.blit_source, d.target.texture});
      }
    }
    return out;
  }
  // The frame's effect draws (blits and quads) in runs, one run per effect: the effect whose
  // material drew (a copy without a material belongs to the run it is in), what its first draw
  // read (a quad reads its main texture) and where its last draw went.
  struct Run {
    size_t effect;
    uint32_t input, output;
  };
  std::vector<Run> FrameRuns() {
    std::map<uint32_t, size_t> owner;
    for (size_t e = 0; e < kEffectCount; ++e) {
      for (uint32_t field : kMaterialFields[e]) {
        if (const uint32_t m = script().Read<uint32_t>(effects_[e] + field)) owner[m] = e;
      }
    }
    std::vector<Run> runs;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == engine::DrawSource::kRenderer) continue;
      const uint32_t m = d.material.material;
      if (m != 0 && !owner.contains(m)) {
        ADD_FAILURE() << "a draw with a material of no effect: " << d.material.shader;
        continue;
      }
      if (runs.empty() || (m != 0 && owner[m] != runs.back().effect)) {
        EXPECT_NE(m, 0u) << "an effect's first draw is through its own material";
        const auto main = d.material.textures.find("_MainTex");
        const uint32_t input = d.source == engine::DrawSource::kBlit ? d.blit_source
                               : main == d.material.textures.end() ? 0u
                                                                    : main->second;
        runs.push_back({m != 0 ? owner[m] : kEffectCount, input, 0});
      }
      runs.back().output = d.target.texture;
    }
    return runs;
  }
  // The runs are the effects given, in that order, each reading what the one before drew, the
  // first the camera's picture, the last drawing the screen.
  void ExpectChain(const std::vector<size_t>& expected) {
    const std::vector<Run> runs = FrameRuns();
    std::vector<size_t> order;
    for (const Run& r : runs) order.push_back(r.effect);
    EXPECT_EQ(order, expected);
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_NE(runs[i].input, 0u) << i;
      if (i > 0) {
        EXPECT_EQ(runs[i].input, runs[i - 1].output) << "effect " << runs[i].effect;
      }
      if (i + 1 < runs.size()) {
        EXPECT_NE(runs[i].output, 0u) << "effect " << runs[i].effect;
      }
    }
    if (!runs.empty()) {
      EXPECT_EQ(runs.back().output, 0u) << "the screen";
    }
  }
  std::vector<size_t> AllBut(std::set<size_t> off) {
    std::vector<size_t> out;
    for (size_t e = 0; e < kEffectCount; ++e) {
      if (!off.contains(e)) out.push_back(e);
    }
    return out;
  }
  void SetEnabled(size_t effect, bool on) {
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(effects_[effect]), on,
                             &script().ctx());
  }
  void ExpectNoTemporaryKept() {
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_EQ(render().leaked_temporaries(), 0u);
  }
  // The glow's materials (a game-library class: read at its fields' offsets).
  uint32_t GlowMaterial(uint32_t offset) { return script().Read<uint32_t>(glow_ + offset); }
  static constexpr uint32_t kComposite = 0x14, kBlur = 0x1C, kDownsample = 0x24;
  // The glow's five blits, the frame's last (down-sample, two blur passes, the copy, the
  // composite), reading `source`, ending on the screen.
  void ExpectGlowBlits(const std::vector<Blit>& blits, uint32_t source) {
    ASSERT_GE(blits.size(), 5u);
    const size_t at = blits.size() - 5;
    EXPECT_EQ(blits[at].material, GlowMaterial(kDownsample));
    EXPECT_EQ(blits[at].source, source);
    EXPECT_EQ(blits[at + 1].material, GlowMaterial(kBlur));
    EXPECT_EQ(blits[at + 1].source, blits[at].destination);
    EXPECT_EQ(blits[at + 2].material, GlowMaterial(kBlur));
    EXPECT_EQ(blits[at + 2].source, blits[at + 1].destination);
    EXPECT_EQ(blits[at + 3].material, 0u) << "the copy";
    EXPECT_EQ(blits[at + 3].source, source);
    EXPECT_EQ(blits[at + 3].destination, 0u);
    EXPECT_EQ(blits[at + 4].material, GlowMaterial(kComposite));
    EXPECT_EQ(blits[at + 4].source, blits[at].destination) << "two passes end in the first buffer";
    EXPECT_EQ(blits[at + 4].destination, 0u) << "the screen";
  }

  std::vector<uint32_t> effects_;
  uint32_t camera_of_level_ = 0;
  gref<ThreeFloatFilter> adjust_;
  gref<TexelOffsetFilter> offset_;
  gref<DepthSinglePassEffect> depth_;
  uint32_t glow_ = 0;
};

TEST_F(EffectsLevelTest, TheChainDrawsInComponentOrderAndKeepsNoTemporary) {
  EXPECT_EQ(adjust_->firstValue.get(), 0.1f) << "the scene's values";
  Step();
  for (uint32_t e : effects_) EXPECT_TRUE(Enabled(e));
  ExpectChain(AllBut({}));
  const std::vector<Blit> first = FrameBlits();
  ASSERT_GE(first.size(), 8u);
  EXPECT_EQ(first[0].material, adjust_->material.get().address);
  EXPECT_EQ(first[1].material, offset_->material.get().address);
  EXPECT_EQ(first[2].material, depth_->material.get().address);
  EXPECT_EQ(first[1].source, first[0].destination);
  EXPECT_EQ(first[2].source, first[1].destination);
  const std::vector<Run> runs = FrameRuns();
  ASSERT_EQ(runs.size(), size_t{kEffectCount});
  ExpectGlowBlits(first, runs[kGlow].input);
  const auto fog = gref<FrustumRayDepthEffect>(effects_[kFog]);
  size_t quads = 0;
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    if (d.call == "GL.Quads" && d.material.material == fog->material.get().address) ++quads;
  }
  EXPECT_EQ(quads, 1u) << "the fog draws one quad";
  EXPECT_EQ(eng().scene().FindAs<engine::Camera>(camera_of_level_)->depth_texture_mode & 3, 3)
      << "the depth effects asked their camera for modes 1 and 2";
  ExpectNoTemporaryKept();

  Step();
  const std::vector<Blit> second = FrameBlits();
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i].material, first[i].material) << i;
  ExpectChain(AllBut({}));
  ExpectNoTemporaryKept();
}

TEST_F(EffectsLevelTest, AnEffectSwitchedOffMidwayLeavesTheChainAndAChangedShaderGetsANewMaterial) {
  Step();
  const uint32_t adjust_material = adjust_->material.get().address;
  const auto splat = gref<QuadSplatFocalBlur>(effects_[kSplatFocus]);
  const std::set<uint32_t> splat_materials{splat->blurMaterial.get().address,
                                           splat->mainMaterial.get().address};
  SetEnabled(kSplatFocus, false);
  Step();
  ExpectChain(AllBut({kSplatFocus}));
  for (const engine::DrawRecord& d : render().draw_log().draws) {
    EXPECT_FALSE(splat_materials.contains(d.material.material)) << "none of the disabled one";
  }
  ExpectNoTemporaryKept();

  // The picture adjustment's shader changed: a new material at its next render, only then.
  adjust_->shader = gref<Object>(render().FindShader("Hidden/Texel Offset")->wrapper);
  EXPECT_EQ(adjust_->material.get().address, adjust_material);
  Step();
  std::vector<Blit> blits = FrameBlits();
  EXPECT_NE(blits[0].material, adjust_material);
  EXPECT_EQ(blits[0].material, adjust_->material.get().address);
  EXPECT_EQ(MaterialOf(blits[0].material)->shader, "Hidden/Texel Offset");
  ExpectChain(AllBut({kSplatFocus}));
  ExpectNoTemporaryKept();

  // Switched on again the splat focal blur draws between the bloom and the fog once more, with
  // the materials it kept.
  SetEnabled(kSplatFocus, true);
  Step();
  ExpectChain(AllBut({}));
  EXPECT_TRUE(splat_materials.contains(splat->mainMaterial.get().address));
  ExpectNoTemporaryKept();

  // The glow switched off midway: its composite and blur materials are gone at once, the focal
  // band blur draws the screen; switched on again it makes those two anew and keeps its
  // down-sample.
  const uint32_t composite = GlowMaterial(kComposite), downsample = GlowMaterial(kDownsample);
  SetEnabled(kGlow, false);
  EXPECT_FALSE(eng().scene().IsAlive(composite));
  Step();
  ExpectChain(AllBut({kGlow}));
  ExpectNoTemporaryKept();
  SetEnabled(kGlow, true);
  Step();
  ExpectChain(AllBut({}));
  ExpectGlowBlits(FrameBlits(), FrameRuns()[kGlow].input);
  EXPECT_NE(GlowMaterial(kComposite), composite);
  EXPECT_EQ(GlowMaterial(kDownsample), downsample);
  ExpectNoTemporaryKept();
}

TEST_F(EffectsLevelTest, ThePictureThroughTheEffectsDiffersFromThePictureWithout) {
  render().set_cpu_pixels(true);
  Step();
  const std::vector<uint8_t> with = render().framebuffer().pixels;
  EXPECT_GT(ColourCount(with), 3u) << "not flat";
  for (size_t e = 0; e < kEffectCount; ++e) SetEnabled(e, false);
  Step();
  EXPECT_NE(render().framebuffer().pixels, with) << "the effects act";
}

}  // namespace
}  // namespace firstpass_test
