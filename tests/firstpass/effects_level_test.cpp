// The stand-in level of the screen effects (data/scenes/EffectsLevel) in the frame loop: the
// camera's chain of three effects and the game's glow on the engine's CPU shaders, blit after blit
// in component order; one effect switched off midway and one shader changed.
#include <set>

#include "depth_single_pass_effect.h"
#include "screen_effect_fixture.h"
#include "texel_offset_filter.h"
#include "three_float_filter.h"

namespace firstpass_test {
namespace {

class EffectsLevelTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("EffectsLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    engine::GameObject* camera = eng().scene().FindByName("Effects Camera");
    ASSERT_NE(camera, nullptr);
    for (engine::Component* c : camera->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) effects_.push_back(b->wrapper);
    }
    ASSERT_EQ(effects_.size(), 4u);
    camera_of_level_ = camera->components[1]->wrapper;
    adjust_ = gref<ThreeFloatFilter>(effects_[0]);
    offset_ = gref<TexelOffsetFilter>(effects_[1]);
    depth_ = gref<DepthSinglePassEffect>(effects_[2]);
    glow_ = effects_[3];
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
  void ExpectNoTemporaryKept() {
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_EQ(render().leaked_temporaries(), 0u);
  }
  // The glow's materials (a game-library class: read at its fields' offsets).
  uint32_t GlowMaterial(uint32_t offset) { return script().Read<uint32_t>(glow_ + offset); }
  static constexpr uint32_t kComposite = 0x14, kBlur = 0x1C, kDownsample = 0x24;
  // The glow's five blits of a frame from `at` (down-sample, two blur passes, the copy, the
  // composite), reading `source`, ending on the screen.
  void ExpectGlowBlits(const std::vector<Blit>& blits, size_t at, uint32_t source) {
    ASSERT_EQ(blits.size(), at + 5);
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

TEST_F(EffectsLevelTest, TheChainBlitsInComponentOrderAndKeepsNoTemporary) {
  EXPECT_EQ(adjust_->firstValue.get(), 0.1f) << "the scene's values";
  Step();
  for (uint32_t e : effects_) EXPECT_TRUE(Enabled(e));
  const std::vector<Blit> first = FrameBlits();
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(first[0].material, adjust_->material.get().address);
  EXPECT_EQ(first[1].material, offset_->material.get().address);
  EXPECT_EQ(first[2].material, depth_->material.get().address);
  EXPECT_EQ(first[1].source, first[0].destination);
  EXPECT_EQ(first[2].source, first[1].destination);
  EXPECT_NE(first[2].destination, 0u) << "the glow's source";
  ExpectGlowBlits(first, 3, first[2].destination);
  EXPECT_EQ(eng().scene().FindAs<engine::Camera>(camera_of_level_)->depth_texture_mode, 2)
      << "the depth effect asked its camera for mode 2";
  ExpectNoTemporaryKept();

  Step();
  const std::vector<Blit> second = FrameBlits();
  ASSERT_EQ(second.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(second[i].material, first[i].material) << i;
  ExpectNoTemporaryKept();
}

TEST_F(EffectsLevelTest, AnEffectSwitchedOffMidwayLeavesTheChainAndAChangedShaderGetsANewMaterial) {
  Step();
  const uint32_t adjust_material = adjust_->material.get().address;
  const uint32_t offset_material = offset_->material.get().address;
  eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(offset_.address), false,
                           &script().ctx());
  Step();
  std::vector<Blit> blits = FrameBlits();
  ASSERT_EQ(blits.size(), 7u);
  EXPECT_EQ(blits[0].material, adjust_material);
  EXPECT_EQ(blits[1].material, depth_->material.get().address);
  EXPECT_EQ(blits[1].source, blits[0].destination);
  ExpectGlowBlits(blits, 2, blits[1].destination);
  for (const Blit& b : blits) EXPECT_NE(b.material, offset_material) << "none of the disabled one";
  ExpectNoTemporaryKept();

  // The picture adjustment's shader changed: a new material at its next render, only then.
  adjust_->shader = gref<Object>(render().FindShader("Hidden/Texel Offset")->wrapper);
  EXPECT_EQ(adjust_->material.get().address, adjust_material);
  Step();
  blits = FrameBlits();
  ASSERT_EQ(blits.size(), 7u);
  EXPECT_NE(blits[0].material, adjust_material);
  EXPECT_EQ(blits[0].material, adjust_->material.get().address);
  EXPECT_EQ(MaterialOf(blits[0].material)->shader, "Hidden/Texel Offset");
  ExpectNoTemporaryKept();

  // The glow switched off midway: its composite and blur materials are gone at once, the depth
  // tint draws the screen; switched on again it makes those two anew and keeps its down-sample.
  const uint32_t composite = GlowMaterial(kComposite), downsample = GlowMaterial(kDownsample);
  eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(glow_), false, &script().ctx());
  EXPECT_FALSE(eng().scene().IsAlive(composite));
  Step();
  blits = FrameBlits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[1].destination, 0u) << "the screen";
  ExpectNoTemporaryKept();
  eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(glow_), true, &script().ctx());
  Step();
  blits = FrameBlits();
  ExpectGlowBlits(blits, 2, blits[1].destination);
  EXPECT_NE(GlowMaterial(kComposite), composite);
  EXPECT_EQ(GlowMaterial(kDownsample), downsample);
  ExpectNoTemporaryKept();
}

TEST_F(EffectsLevelTest, ThePictureThroughTheEffectsDiffersFromThePictureWithout) {
  render().set_cpu_pixels(true);
  Step();
  const std::vector<uint8_t> with = render().framebuffer().pixels;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 4 <= with.size(); i += 4) {
    colours.insert(uint32_t{with[i]} << 16 | uint32_t{with[i + 1]} << 8 | with[i + 2]);
  }
  EXPECT_GT(colours.size(), 3u) << "not flat";
  for (uint32_t e : effects_) {
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(e), false, &script().ctx());
  }
  Step();
  EXPECT_NE(render().framebuffer().pixels, with) << "the effects act";
}

}  // namespace
}  // namespace firstpass_test
