// The stand-in level of the screen effects (data/scenes/EffectsLevel) in the frame loop: the
// camera's chain of three effects on the engine's CPU shaders, blit after blit in component order;
// one effect switched off midway and one shader changed.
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
    ASSERT_EQ(effects_.size(), 3u);
    camera_of_level_ = camera->components[1]->wrapper;
    adjust_ = gref<ThreeFloatFilter>(effects_[0]);
    offset_ = gref<TexelOffsetFilter>(effects_[1]);
    depth_ = gref<DepthSinglePassEffect>(effects_[2]);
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

  std::vector<uint32_t> effects_;
  uint32_t camera_of_level_ = 0;
  gref<ThreeFloatFilter> adjust_;
  gref<TexelOffsetFilter> offset_;
  gref<DepthSinglePassEffect> depth_;
};

TEST_F(EffectsLevelTest, TheChainBlitsInComponentOrderAndKeepsNoTemporary) {
  EXPECT_EQ(adjust_->firstValue.get(), 0.1f) << "the scene's values";
  Step();
  for (uint32_t e : effects_) EXPECT_TRUE(Enabled(e));
  const std::vector<Blit> first = FrameBlits();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].material, adjust_->material.get().address);
  EXPECT_EQ(first[1].material, offset_->material.get().address);
  EXPECT_EQ(first[2].material, depth_->material.get().address);
  EXPECT_EQ(first[1].source, first[0].destination);
  EXPECT_EQ(first[2].source, first[1].destination);
  EXPECT_EQ(first[2].destination, 0u) << "the screen";
  EXPECT_EQ(eng().scene().FindAs<engine::Camera>(camera_of_level_)->depth_texture_mode, 2)
      << "the depth effect asked its camera for mode 2";
  ExpectNoTemporaryKept();

  Step();
  const std::vector<Blit> second = FrameBlits();
  ASSERT_EQ(second.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(second[i].material, first[i].material) << i;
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
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].material, adjust_material);
  EXPECT_EQ(blits[1].material, depth_->material.get().address);
  EXPECT_EQ(blits[1].source, blits[0].destination);
  for (const Blit& b : blits) EXPECT_NE(b.material, offset_material) << "none of the disabled one";
  ExpectNoTemporaryKept();

  // The picture adjustment's shader changed: a new material at its next render, only then.
  adjust_->shader = gref<Object>(render().FindShader("Hidden/Texel Offset")->wrapper);
  EXPECT_EQ(adjust_->material.get().address, adjust_material);
  Step();
  blits = FrameBlits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_NE(blits[0].material, adjust_material);
  EXPECT_EQ(blits[0].material, adjust_->material.get().address);
  EXPECT_EQ(MaterialOf(blits[0].material)->shader, "Hidden/Texel Offset");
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
