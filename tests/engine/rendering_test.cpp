// Rendering: the frame drawn by the cameras, from the enabled renderers they see, and the draw
// log of the frame.
#include <array>
#include <functional>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// An orthographic camera ten units in front of the origin, cleared blue, and a red box of two
// units at the origin.
struct BoxView {
  engine::Camera* camera;
  engine::Renderer* renderer;
  engine::Material* material;
};
BoxView RedBoxInView(engine::Engine& eng) {
  engine::GameObject* eye = eng.scene().CreateGameObject("eye");
  eye->transform->local_position = {0, 0, -10};
  engine::Camera* camera = eng.render().AddCamera(eye);
  camera->orthographic = true;
  camera->orthographic_size = 5;
  camera->clear_color = {0, 0, 1, 1};
  engine::GameObject* box = eng.scene().CreateGameObject("box");
  box->transform->local_scale = {2, 2, 2};
  engine::Material* red = eng.render().CreateMaterial("red");
  red->colors["_Color"] = {1, 0, 0, 1};
  return {camera, eng.render().AddRenderer(box, red), red};
}

TEST_F(EngineTest, TheFrameShowsCamerasAndEnabledRenderers) {
  eng().render().set_presenting(true);  // every frame goes to a window
  const BoxView view = RedBoxInView(eng());
  engine::Camera* camera = view.camera;
  engine::Renderer* r = view.renderer;
  engine::GameObject* box = r->game_object;
  camera->viewport = {0, 0, 0.5f, 1};  // the left half
  Step();
  const auto& fb = eng().render().framebuffer();
  using Px = std::array<uint8_t, 4>;
  EXPECT_EQ(fb.Pixel(80, 90), (Px{255, 0, 0, 255})) << "the box in the middle of the view";
  EXPECT_EQ(fb.Pixel(5, 5), (Px{0, 0, 255, 255})) << "clear colour";
  EXPECT_EQ(fb.Pixel(300, 90), (Px{0, 0, 0, 0})) << "no camera covers the right half";
  // A translucent colour is blended over the view's clear colour by its alpha.
  view.material->colors["_Color"] = {1, 0.5f, 0, 0.25f};
  Step();
  EXPECT_EQ(fb.Pixel(80, 90), (Px{64, 32, 191, 255})) << "blended";
  view.material->colors["_Color"] = {1, 0, 0, 1};
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case hidden[] = {
      {"renderer off", [&] { r->enabled = false; }},
      {"object inactive", [&] { eng().scene().SetActive(box, false); }},
      {"layer culled",
       [&] {
         box->layer = 3;
         camera->culling_mask = ~(1u << 3);
       }},
      {"behind the far plane", [&] { camera->far_clip = 5; }},
  };
  for (const Case& c : hidden) {
    r->enabled = true;
    eng().scene().SetActive(box, true);
    box->layer = 0;
    camera->culling_mask = ~0u;
    camera->far_clip = 1000;
    c.change();
    Step();
    EXPECT_EQ(eng().render().framebuffer().Pixel(80, 90), (Px{0, 0, 255, 255})) << c.what;
  }
}

// A frame that is neither presented nor captured logs its draws but leaves the framebuffer as
// it was; a captured frame is drawn into it, and the frame after the capture is not.
TEST_F(EngineTest, OnlyAPresentedOrCapturedFrameIsDrawnIntoTheFramebuffer) {
  engine::Material* red = RedBoxInView(eng()).material;
  using Px = std::array<uint8_t, 4>;
  const auto& fb = eng().render().framebuffer();
  const uint32_t mx = fb.width / 2, my = fb.height / 2;

  Step();
  EXPECT_EQ(eng().render().draw_log().draws.size(), 1u) << "a headless frame logs its draws";
  EXPECT_EQ(fb.Pixel(mx, my), (Px{0, 0, 0, 0})) << "and draws no pixel";

  eng().render().CaptureNextFrame();
  Step();
  EXPECT_EQ(fb.Pixel(mx, my), (Px{255, 0, 0, 255})) << "the captured frame";
  EXPECT_EQ(fb.Pixel(1, 1), (Px{0, 0, 255, 255}));

  red->colors["_Color"] = {0, 1, 0, 1};
  Step();
  EXPECT_EQ(fb.Pixel(mx, my), (Px{255, 0, 0, 255})) << "the capture is kept, not redrawn";
  eng().render().set_presenting(true);
  Step();
  EXPECT_EQ(fb.Pixel(mx, my), (Px{0, 255, 0, 255})) << "a presented frame";
}

// Two cameras over one scene: each draw is in the frame's log, in the order drawn, with its
// renderer, camera, target and the material's properties as they stood when it was drawn.
TEST_F(EngineTest, TheDrawLogOfAFrameHoldsEachDrawWithItsMaterialAtThatMoment) {
  auto make_camera = [&](const char* name, engine::Rect viewport, float depth, uint32_t mask) {
    engine::GameObject* eye = eng().scene().CreateGameObject(name);
    eye->transform->local_position = {0, 0, -10};
    engine::Camera* camera = eng().render().AddCamera(eye);
    camera->orthographic = true;
    camera->viewport = viewport;
    camera->depth = depth;
    camera->culling_mask = mask;
    return camera;
  };
  engine::Camera* hud = make_camera("hud", {0, 0.5f, 1, 0.5f}, 1, 1u << 5);
  engine::Camera* main = make_camera("main", {0, 0, 1, 1}, 0, ~0u);
  engine::Material* red = eng().render().CreateMaterial("red");
  red->colors["_Color"] = {1, 0, 0, 1};
  red->floats["_Glow"] = 0.5f;
  red->shader = "Unlit";
  engine::GameObject* box = eng().scene().CreateGameObject("box");
  engine::Renderer* box_r = eng().render().AddRenderer(box, red);
  engine::GameObject* label = eng().scene().CreateGameObject("label");
  label->layer = 5;
  engine::Renderer* label_r = eng().render().AddRenderer(label, red);
  engine::GameObject* off = eng().scene().CreateGameObject("off");
  eng().render().AddRenderer(off, red)->enabled = false;

  Step();
  const engine::DrawLog& log = eng().render().draw_log();
  EXPECT_EQ(log.frame, eng().time().frame_count);
  ASSERT_EQ(log.draws.size(), 3u) << "main sees both, the hud only the label; nothing of `off`";
  const engine::Rect full{0, 0, kWidth, kHeight};
  const engine::Rect top{0, kHeight * 0.5f, kWidth, kHeight * 0.5f};
  struct Expected {
    uint32_t renderer, camera;
    engine::Rect pixels;
  };
  const Expected expected[] = {{box_r->wrapper, main->wrapper, full},
                               {label_r->wrapper, main->wrapper, full},
                               {label_r->wrapper, hud->wrapper, top}};
  for (size_t i = 0; i < 3; ++i) {
    const engine::DrawRecord& d = log.draws[i];
    EXPECT_EQ(d.source, engine::DrawSource::kRenderer) << i;
    EXPECT_EQ(d.renderer, expected[i].renderer) << i;
    EXPECT_EQ(d.camera, expected[i].camera) << i;
    EXPECT_EQ(d.target, (engine::RenderTarget{0, expected[i].pixels})) << i << ": the screen";
    EXPECT_EQ(d.material.material, red->wrapper) << i;
    EXPECT_EQ(d.material.name, "red") << i;
    EXPECT_EQ(d.material.shader, "Unlit") << i;
    EXPECT_EQ(d.material.colors.at("_Color"), (engine::Color{1, 0, 0, 1})) << i;
    EXPECT_EQ(d.material.floats.at("_Glow"), 0.5f) << i;
  }

  // The log keeps the frame's values; the next frame's log has the new ones.
  red->colors["_Color"] = {0, 1, 0, 1};
  EXPECT_EQ(log.draws[0].material.colors.at("_Color"), (engine::Color{1, 0, 0, 1}));
  eng().scene().Destroy(label->wrapper);
  Step();
  ASSERT_EQ(eng().render().draw_log().draws.size(), 3u) << "the label goes at the frame's end";
  Step();
  const engine::DrawLog& next = eng().render().draw_log();
  EXPECT_EQ(next.frame, 3u);
  ASSERT_EQ(next.draws.size(), 1u);
  EXPECT_EQ(next.draws[0].renderer, box_r->wrapper);
  EXPECT_EQ(next.draws[0].material.colors.at("_Color"), (engine::Color{0, 1, 0, 1}));
}

// A renderer whose material was destroyed draws white and logs no material.
TEST_F(EngineTest, ADrawWithoutAMaterialLogsNone) {
  engine::GameObject* eye = eng().scene().CreateGameObject("eye");
  eye->transform->local_position = {0, 0, -10};
  eng().render().AddCamera(eye)->orthographic = true;
  engine::Material* gone = eng().render().CreateMaterial("gone");
  eng().render().AddRenderer(eng().scene().CreateGameObject("box"), gone);
  eng().scene().Destroy(gone->wrapper);
  Step();
  Step();
  const engine::DrawLog& log = eng().render().draw_log();
  ASSERT_EQ(log.draws.size(), 1u);
  EXPECT_EQ(log.draws[0].material.material, 0u);
  EXPECT_TRUE(log.draws[0].material.colors.empty());
}

}  // namespace
}  // namespace engine_test
