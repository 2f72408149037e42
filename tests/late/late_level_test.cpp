// The late library's behaviours on the stand-in level (data/scenes/LateLevel) in the engine's
// frame loop on the scripted clock: the flash toggle's light switches as its timed waits say, and
// the overlay, from the frame after its start on, draws one quad per pass of its material each
// time its coroutine resumes.
#include "late_fixture.h"
#include "pass_quad_overlay.h"
#include "player/engine/rendering.h"

namespace late_test {
namespace {

class LateLevelTest : public LateFixture {
 protected:
  void SetUp() override {
    LateFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("LateLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    lamp_ = eng().scene().FindByName("Lamp");
    ASSERT_NE(lamp_, nullptr);
    for (engine::Component* c : lamp_->components) {
      if (auto* l = dynamic_cast<engine::Light*>(c)) light_ = l;
    }
    ASSERT_NE(light_, nullptr);
  }
  size_t QuadsThisFrame() {
    size_t n = 0;
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      n += d.source == engine::DrawSource::kImmediate && d.call == "GL.Quads" ? 1 : 0;
    }
    return n;
  }

  engine::GameObject* lamp_ = nullptr;
  engine::Light* light_ = nullptr;
};

// Frames of an eighth of a second: the toggle starts at 0.125 (on), its quarter-second waits end
// at 0.375 (off) and 0.625 (on again).
TEST_F(LateLevelTest, TheLightFlashesAsItsTimedWaitsSay) {
  struct Frame {
    bool enabled;
  };
  light_->enabled = false;
  const bool expected[] = {true, true, false, false, true, true, false};
  float levels_on = 0.0f;
  for (size_t i = 0; i < std::size(expected); ++i) {
    Step(0.125f);
    EXPECT_EQ(light_->enabled, expected[i]) << "frame " << i + 1;
    if (light_->enabled) {
      EXPECT_GE(light_->intensity, 0.2f) << "frame " << i + 1;
      EXPECT_LE(light_->intensity, 0.6f) << "frame " << i + 1;
      levels_on += light_->intensity;
    }
  }
  EXPECT_GT(levels_on, 0.0f);
  EXPECT_EQ(eng().scripts().RunningCoroutines(), 2u) << "the toggle's and the overlay's";
}

TEST_F(LateLevelTest, TheOverlayDrawsOneQuadPerPassEachTimeItResumes) {
  engine::GameObject* overlay_object = eng().scene().FindByName("Overlay");
  ASSERT_NE(overlay_object, nullptr);
  gref<PassQuadOverlay> overlay;
  for (engine::Component* c : overlay_object->components) {
    if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c))
      overlay = gref<PassQuadOverlay>(b->wrapper);
  }
  ASSERT_TRUE(overlay);
  Step(0.02f);  // started: the first step only waits
  EXPECT_EQ(QuadsThisFrame(), 0u);
  EXPECT_EQ(overlay->overlayMaterial.get().address, 0u);
  Step(0.02f);
  EXPECT_EQ(QuadsThisFrame(), 1u) << "the shader text's material has one pass";
  const uint32_t made = overlay->overlayMaterial.get().address;
  ASSERT_NE(made, 0u);
  engine::Material* three = eng().render().CreateMaterial("Three Passes");
  three->pass_count = 3;
  overlay->overlayMaterial = gref<Object>(three->wrapper);
  for (int frame = 0; frame < 3; ++frame) {
    Step(0.02f);
    EXPECT_EQ(QuadsThisFrame(), 3u) << frame;
  }
  EXPECT_EQ(eng().render().matrix_depth(), 0u);
}

}  // namespace
}  // namespace late_test
