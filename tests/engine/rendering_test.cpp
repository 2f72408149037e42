// Rendering: the frame drawn by the cameras, from the enabled renderers they see.
#include <array>
#include <functional>

#include "engine_fixture.h"

namespace engine_test {
namespace {

TEST_F(EngineTest, TheFrameShowsCamerasAndEnabledRenderers) {
  engine::GameObject* eye = eng().scene().CreateGameObject("eye");
  eye->transform->local_position = {0, 0, -10};
  engine::Camera* camera = eng().render().AddCamera(eye);
  camera->orthographic = true;
  camera->orthographic_size = 5;
  camera->clear_color = {0, 0, 1, 1};
  camera->viewport = {0, 0, 0.5f, 1};  // the left half
  engine::GameObject* box = eng().scene().CreateGameObject("box");
  box->transform->local_scale = {2, 2, 2};
  engine::Material* red = eng().render().CreateMaterial("red");
  red->colors["_Color"] = {1, 0, 0, 1};
  engine::Renderer* r = eng().render().AddRenderer(box, red);
  Step();
  const auto& fb = eng().render().framebuffer();
  using Px = std::array<uint8_t, 4>;
  EXPECT_EQ(fb.Pixel(80, 90), (Px{255, 0, 0, 255})) << "the box in the middle of the view";
  EXPECT_EQ(fb.Pixel(5, 5), (Px{0, 0, 255, 255})) << "clear colour";
  EXPECT_EQ(fb.Pixel(300, 90), (Px{0, 0, 0, 0})) << "no camera covers the right half";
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

}  // namespace
}  // namespace engine_test
