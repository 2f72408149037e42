// The stand-in level of the extended flare glow and the focal blur (data/scenes/GlowFocusLevel)
// in the frame loop: both effects start on the materials the scene gives them (no notice, none
// made), the glow queues its selected objects' meshes for its camera, and each frame runs both
// effects' draws in component order with every temporary given back.
#include <set>

#include "flare_glow_effect_extended.h"
#include "focal_blur_effect.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

class GlowFocusLevelTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("GlowFocusLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    engine::GameObject* camera = eng().scene().FindByName("Glow Focus Camera");
    ASSERT_NE(camera, nullptr);
    std::vector<uint32_t> effects;
    for (engine::Component* c : camera->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) effects.push_back(b->wrapper);
      if (auto* k = dynamic_cast<engine::Camera*>(c)) level_camera_ = k->wrapper;
    }
    ASSERT_EQ(effects.size(), 2u);
    glow_ = gref<FlareGlowEffectExtended>(effects[0]);
    focal_ = gref<FocalBlurEffect>(effects[1]);
  }
  // The names of the materials the frame's blits drew with ("" for a copy).
  std::vector<std::string> BlitMaterials() const {
    std::vector<std::string> out;
    for (const engine::DrawRecord* d : Blits()) out.push_back(d->material.name);
    return out;
  }
  std::vector<uint32_t> Materials() {
    const FlareGlowEffectExtended& g = *glow_;
    const FocalBlurEffect& b = *focal_;
    std::vector<uint32_t> out;
    for (const bref<Object>* m :
         {&g.materialA, &g.materialB, &g.materialC, &g.materialD, &g.materialE, &g.materialF,
          &g.materialG, &g.materialH, &b.focusBlurMaterial, &b.focusMaterial,
          &b.autoFocusMaterial, &b.compositeMaterial, &b.blurMaterial,
          &b.prePassCompositeMaterial, &b.prePassDownsampleMaterial, &b.prePassBlurMaterial,
          &b.focusUpdateMaterial}) {
      out.push_back(m->get().address);
    }
    return out;
  }
  uint32_t level_camera_ = 0;
  gref<FlareGlowEffectExtended> glow_;
  gref<FocalBlurEffect> focal_;
};

TEST_F(GlowFocusLevelTest, BothEffectsRunOnTheScenesMaterialsFrameAfterFrame) {
  const std::vector<uint32_t> given = Materials();
  for (const uint32_t m : given) ASSERT_NE(MaterialOf(m), nullptr) << "every material given";
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    scripting::StartStubCallRecord();
    Step();
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
    EXPECT_TRUE(Messages(calls).empty()) << "no notice: every material is live";
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Material::.ctor(Shader)"), 0u);
    EXPECT_TRUE(Enabled(glow_.address));
    EXPECT_TRUE(Enabled(focal_.address));
    EXPECT_EQ(Materials(), given);

    // The glow (two iterations, mode 1 with two flare iterations): 18 draws; then the focal
    // blur's 18 at its defaults.
    const std::vector<std::string> materials = BlitMaterials();
    ASSERT_EQ(materials.size(), 36u);
    const std::vector<std::string> glow(materials.begin(), materials.begin() + 18);
    const std::vector<std::string> focal(materials.begin() + 18, materials.end());
    EXPECT_EQ(glow.front(), "") << "the first copy";
    EXPECT_EQ(glow[2], "flare_threshold");
    EXPECT_EQ(glow[10], "flare_first");
    EXPECT_EQ(glow[11], "flare_second");
    EXPECT_EQ(glow.back(), "flare_composite");
    EXPECT_EQ(focal.front(), "focus");
    EXPECT_EQ(focal[1], "layer_downsample");
    EXPECT_EQ(focal[13], "focus_blur");
    EXPECT_EQ(focal.back(), "focus_composite");
    const std::set<std::string> glow_set(glow.begin(), glow.end());
    EXPECT_FALSE(glow_set.contains("flare_mesh")) << "the render does not use material A";
    EXPECT_EQ(Blits().back()->target.texture, 0u) << "the focal blur draws the screen";
    EXPECT_FLOAT_EQ(focal_->focalDepth.get(), 0.25f) << "the square, 25 in front, far clip 100";

    // The two glowing objects with a mesh filter, drawn for the level's camera through A.
    size_t mesh_draws = 0;
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.call != "Graphics.DrawMesh") continue;
      ++mesh_draws;
      EXPECT_EQ(d.camera, level_camera_);
      EXPECT_EQ(d.material.name, "flare_mesh");
    }
    EXPECT_EQ(mesh_draws, 2u);
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_EQ(render().leaked_temporaries(), 0u);
  }
}

}  // namespace
}  // namespace firstpass_test
