// The stand-in water level (data/scenes/WaterLevel) in the frame loop: a reflect-refract surface
// and a reflecting parent with two tiles, seen by two cameras. Each frame, each viewing camera
// gets one planar reflection and one reflection-refraction pass pair; no render nests inside a
// render of the same camera or inside another water pass; culling is normal and the surfaces'
// flag down after every frame. The shore's batcher draws its stones as one merged mesh.
#include <map>
#include <string>

#include "filters_fixture.h"
#include "plane_reflection_renderer.h"
#include "player/managed/class.h"
#include "water_reflect_refract.h"

namespace filters_test {
namespace {

class WaterLevelTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    if (HasFatalFailure()) return;
    eng().scene().Destroy(camera_object_->wrapper);  // the level brings its own cameras
    ASSERT_TRUE(eng().scenes().LoadSceneNow("WaterLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    for (const char* name : {"Main Camera", "Side Camera"}) {
      engine::GameObject* go = eng().scene().FindByName(name);
      ASSERT_NE(go, nullptr) << name;
      viewers_.push_back(go->components.back()->wrapper);
    }
    surface_ = gref<WaterReflectRefract>(ScriptOn("Water Surface"));
    reflector_ = gref<PlaneReflectionRenderer>(ScriptOn("Pond"));
  }
  uint32_t ScriptOn(const char* name) {
    engine::GameObject* go = eng().scene().FindByName(name);
    EXPECT_NE(go, nullptr) << name;
    for (engine::Component* c : go->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) return b->wrapper;
    }
    return 0;
  }
  bool RenderingNow() {
    return gref<WaterReflectRefractStatics>(
               managed::StaticFields(Slot(kClassWaterReflectRefract)))
        ->renderingNow;
  }

  std::vector<uint32_t> viewers_;
  gref<WaterReflectRefract> surface_;
  gref<PlaneReflectionRenderer> reflector_;
};

TEST_F(WaterLevelTest, EachViewingCameraGetsOneReflectionAndOnePassPairAFrame) {
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    Step();
    const uint32_t mirror = reflector_->mirrorCamera.raw.get();
    ASSERT_NE(mirror, 0u);
    // The extra renders each viewing camera's callbacks made: a camera's own entry is logged as
    // it begins to draw, after them.
    std::map<uint32_t, std::vector<engine::CameraRender>> inside;
    std::vector<engine::CameraRender> pending;
    for (const engine::CameraRender& r : render().camera_renders()) {
      if (r.by_script) {
        EXPECT_EQ(r.depth, 1u) << "no render inside an extra camera's";
        pending.push_back(r);
      } else {
        EXPECT_EQ(r.depth, 0u);
        inside[r.camera] = std::move(pending);
        pending.clear();
      }
    }
    EXPECT_TRUE(pending.empty());
    ASSERT_EQ(inside.size(), 2u);
    for (uint32_t camera : viewers_) {
      SCOPED_TRACE(camera);
      const auto& renders = inside[camera];
      ASSERT_EQ(renders.size(), 3u);
      size_t planar = 0, reflections = 0, refractions = 0;
      for (const engine::CameraRender& r : renders) {
        if (r.camera == mirror) ++planar;
        if (r.target == surface_->reflectionTarget.raw.get()) ++reflections;
        if (r.target == surface_->refractionTarget.raw.get()) ++refractions;
        EXPECT_TRUE(r.target != 0) << "extra cameras draw into textures";
      }
      EXPECT_EQ(planar, 1u);
      EXPECT_EQ(reflections, 1u);
      EXPECT_EQ(refractions, 1u);
    }
    EXPECT_EQ(render().refused_renders(), 0u);
    EXPECT_FALSE(render().inverted_culling());
    EXPECT_FALSE(RenderingNow());
    EXPECT_TRUE(render().GlobalKeyword("WATER_REFRACTIVE"));
  }
  // The tiles' material holds the planar reflection, the surface's its two passes.
  const engine::Material* tiles =
      MaterialOf(reflector_->waterMaterial.raw.get());
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->textures.at("_ReflectionTex"),
            eng().scene().FindAs<engine::Camera>(reflector_->mirrorCamera.raw.get())->target_texture);
  EXPECT_EQ(static_cast<int32_t>(surface_->supportedMode), 2);
  EXPECT_EQ(TextureOf(surface_->reflectionTarget.raw.get())->width, 128u);
}

TEST_F(WaterLevelTest, TheShoreStonesAreDrawnAsOneMergedMesh) {
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    Step();
    std::map<std::string, size_t> drawn;  // renderer draws by object name
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.source != engine::DrawSource::kRenderer) continue;
      const auto* r = eng().scene().FindAs<engine::Renderer>(d.renderer);
      const auto* mesh = eng().scene().FindAs<engine::Mesh>(d.mesh);
      if (r->game_object->name == "Shore") {
        EXPECT_EQ(mesh ? mesh->name : "", "Merged Mesh");
      }
      ++drawn[r->game_object->name];
    }
    EXPECT_GT(drawn["Shore"], 0u);
    EXPECT_EQ(drawn.count("Shore Stone West"), 0u);
    EXPECT_EQ(drawn.count("Shore Stone East"), 0u);
  }
}

}  // namespace
}  // namespace filters_test
