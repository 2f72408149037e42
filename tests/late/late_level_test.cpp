// The late library's behaviours on the stand-in level (data/scenes/LateLevel) in the engine's
// frame loop on the scripted clock: the flash toggle's light switches as its timed waits say, and
// the overlay, from the frame after its start on, draws one quad per pass of its material each
// time its coroutine resumes, and the camera's spotlight effect blits its picture to the screen
// each frame with the lamp's viewport point.
#include <cmath>

#include "game_screen_effect4.h"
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
    // The game's spotlight shader: the picture as it is within a quarter of the viewport of the
    // point, halved elsewhere.
    const std::string point = SlotText(kGse4PointName);
    eng().render().DefineShader(
        SlotText(kGse4ShaderName), {[point](const engine::ShaderPixel& p) {
          const engine::Vec4 at = p.Vector(point);
          const engine::Color s = p.Source();
          const bool lit = std::hypot(p.u - at.x, p.v - at.y) < 0.25f;
          return lit ? s : engine::Color{s.r * 0.5f, s.g * 0.5f, s.b * 0.5f, s.a};
        }});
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

// The spotlight effect on the level's camera: started with the shader of its name, it stands in
// the camera's chain, one blit a frame from the chain's picture to the screen through its one
// material, whose vector follows the lamp as the camera sees it.
TEST_F(LateLevelTest, TheSpotlightEffectBlitsTheCamerasPictureWithTheLampsViewportPoint) {
  engine::GameObject* camera_object = eng().scene().FindByName("Main Camera");
  ASSERT_NE(camera_object, nullptr);
  engine::Camera* camera = nullptr;
  gref<GameScreenEffect4> effect;
  for (engine::Component* c : camera_object->components) {
    if (auto* k = dynamic_cast<engine::Camera*>(c)) camera = k;
    if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) {
      effect = gref<GameScreenEffect4>(b->wrapper);
    }
  }
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->target.get().address, lamp_->transform->wrapper) << "the level's target";
  EXPECT_EQ(effect->viewCamera.get().address, camera->wrapper);
  eng().render().set_cpu_pixels(true);
  uint32_t material = 0;
  for (const engine::Vec3 at : {engine::Vec3{0, 3, 0}, engine::Vec3{-4, 1, 2}}) {
    lamp_->transform->local_position = at;
    Step(0.02f);
    const std::vector<const engine::DrawRecord*> blits = Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_NE(blits[0]->blit_source, 0u) << "the chain's picture of the camera";
    EXPECT_EQ(blits[0]->target.texture, 0u) << "the screen";
    if (!material) material = effect->effectMaterial.get().address;
    EXPECT_EQ(blits[0]->material.material, material) << "one material for every frame";
    const engine::Vec3 expected = eng().render().WorldToViewportPoint(camera, at);
    const engine::Vec4 v = blits[0]->material.vectors.at(SlotText(kGse4PointName));
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    // The screen is lit around the point and darker away from it.
    const engine::Framebuffer& fb = eng().render().framebuffer();
    const auto column = [&](float u) {
      return static_cast<uint32_t>(u * static_cast<float>(fb.width));
    };
    const auto row = [&](float v) {
      return fb.height - 1 - static_cast<uint32_t>(v * static_cast<float>(fb.height));
    };
    const float far_u = expected.x < 0.5f ? 0.95f : 0.05f;
    EXPECT_EQ(fb.Pixel(column(expected.x), row(expected.y))[2], 153);
    EXPECT_EQ(fb.Pixel(column(far_u), row(0.5f))[2], 77);
  }
  EXPECT_TRUE(Enabled(effect.address));
}

}  // namespace
}  // namespace late_test
