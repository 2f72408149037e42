// The stand-in level of the screen filters (data/scenes/FiltersLevel) in the frame loop: a camera
// with one filter of each family and a look controller on the right stick, several frames, two
// filters switched off and on midway.
#include <set>

#include "adaptive_luminance_filter.h"
#include "axis_look_controller.h"
#include "blur_filter.h"
#include "depth_normals_filter.h"
#include "filters_fixture.h"
#include "single_float_filter.h"

namespace filters_test {
namespace {

// Loads a level whose camera carries five script behaviours, steps whole frames and reads the
// filter chain back from the draw log. Set-up defines the shaders before the load, then binds the
// typed handles by component position, so the order of the scripts in the level matters. Owners()
// reduces a frame's blits to a sequence of filters by comparing materials, and the tests compare
// that sequence while filters are switched off and on. The checked frames must also leave no
// temporary texture taken.
class FiltersLevelTest : public FiltersFixture {
 protected:
  void SetUp() override {
    FiltersFixture::SetUp();
    if (HasFatalFailure()) return;
    Shader("Hidden/Filter Strength");
    for (const char* name : {"Hidden/Luminance First", "Hidden/Luminance Halve",
                             "Hidden/Luminance Adapt", "Hidden/Luminance Output"}) {
      Shader(name);
    }
    Shader("Hidden/Depth Normals", 5);
    ASSERT_TRUE(eng().scenes().LoadSceneNow("FiltersLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    camera_go_ = eng().scene().FindByName("Filters Camera");
    ASSERT_NE(camera_go_, nullptr);
    // The camera also holds components that are not scripts. The cast leaves those out, so the
    // indices below count script behaviours only.
    for (engine::Component* c : camera_go_->components) {
      if (auto* b = dynamic_cast<engine::ScriptBehaviour*>(c)) scripts_.push_back(b->wrapper);
    }
    // Stops the set-up before the fixed indices below could read past the end or bind a handle to
    // the wrong script.
    ASSERT_EQ(scripts_.size(), 5u);
    single_ = gref<SingleFloatFilter>(scripts_[0]);
    blur_ = gref<BlurFilter>(scripts_[1]);
    adaptive_ = gref<AdaptiveLuminanceFilter>(scripts_[2]);
    depth_ = gref<DepthNormalsFilter>(scripts_[3]);
    look_ = gref<AxisLookController>(scripts_[4]);
  }
  // The materials of the frame's blits, in order, each the filter it belongs to (0: a copy).
  std::vector<uint32_t> Owners() {
    std::vector<uint32_t> out;
    for (const engine::DrawRecord* d : Blits()) {
      const uint32_t m = d->material.material;
      uint32_t owner = 0;
      if (m == single_->base.material.raw.get()) owner = single_.address;
      // The blur is known by its call, not by a material field: any multi-tap blit with a live
      // material counts as its own.
      if (m && MaterialOf(m) && d->call == "Graphics.BlitMultiTap") owner = blur_.address;
      // The four materials stand for one filter, so its stages fold into a single entry.
      for (uint32_t pm : {adaptive_->material1.raw.get(), adaptive_->material2.raw.get(),
                          adaptive_->material3.raw.get(), adaptive_->material4.raw.get()}) {
        if (m == pm) owner = adaptive_.address;
      }
      if (m == depth_->filterMaterial.raw.get()) owner = depth_.address;
      // Neighbouring blits of one owner are merged: single, blur, blur, copy becomes single, blur,
      // 0. The result shows the order of the filters, not the number of their passes.
      if (out.empty() || out.back() != owner) out.push_back(owner);
    }
    return out;
  }
  void ExpectNoTemporaryKept() {
    EXPECT_TRUE(render().TakenTemporaries().empty());
    EXPECT_EQ(render().leaked_temporaries(), 0u);
  }

  engine::GameObject* camera_go_ = nullptr;
  std::vector<uint32_t> scripts_;
  gref<SingleFloatFilter> single_;
  gref<BlurFilter> blur_;
  gref<AdaptiveLuminanceFilter> adaptive_;
  gref<DepthNormalsFilter> depth_;
  gref<AxisLookController> look_;
};

TEST_F(FiltersLevelTest, TheChainRunsInComponentOrderAndTheCameraTurnsAsTheAxisSays) {
  // The stick stays at half deflection for all the frames of this test, which the yaw at the end
  // relies on.
  RightStick(0.5f, 0.0f);
  Step();
  for (uint32_t s : scripts_) EXPECT_TRUE(Enabled(s));
  EXPECT_EQ(Owners(), (std::vector<uint32_t>{single_.address, blur_.address, 0u, adaptive_.address,
                                             depth_.address}))
      << "the blur's last copy is a plain blit";
  EXPECT_EQ(Blits().back()->target.texture, 0u) << "the last filter draws the screen";
  ExpectNoTemporaryKept();
  // Handles are kept after the first frame, when the materials exist. Finding the same ones after
  // three more frames shows that they are reused.
  const uint32_t single_material = single_->base.material.raw;
  const uint32_t depth_material = depth_->filterMaterial.raw;
  const uint32_t adaptive_material = adaptive_->material4.raw;
  for (int i = 0; i < 3; ++i) {
    Step();
    ExpectNoTemporaryKept();
  }
  EXPECT_EQ(single_->base.material.raw.get(), single_material) << "no material remade";
  EXPECT_EQ(depth_->filterMaterial.raw.get(), depth_material);
  EXPECT_EQ(adaptive_->material4.raw.get(), adaptive_material);
  const float yaw = eng().scene().WorldRotation(camera_go_->transform).EulerAngles().y;
  // One step above and three in the loop make four frames: 4 * 0.5 * 4 = 8 degrees.
  EXPECT_NEAR(yaw, 4 * 0.5f * 4.0f, 0.01f) << "four frames of the first axis";
}

TEST_F(FiltersLevelTest, TwoFiltersSwitchedOffLeaveTheChainAndGetNewMaterialsWhenBack) {
  // One frame runs first so that both filters have materials whose destruction can be checked.
  Step();
  const uint32_t single_material = single_->base.material.raw;
  const uint32_t depth_material = depth_->filterMaterial.raw;
  SetEnabled(single_.address, false);
  SetEnabled(depth_.address, false);
  Step();
  // The chain closes over the gap: the blur now comes first and the adaptive filter last.
  EXPECT_EQ(Owners(), (std::vector<uint32_t>{blur_.address, 0u, adaptive_.address}));
  EXPECT_FALSE(Alive(single_material));
  EXPECT_FALSE(Alive(depth_material));
  ExpectNoTemporaryKept();
  SetEnabled(single_.address, true);
  SetEnabled(depth_.address, true);
  Step();
  // The single filter is back at the front, not behind the adaptive one, so the place in the chain
  // follows component order and not the order of enabling.
  EXPECT_EQ(Owners(), (std::vector<uint32_t>{single_.address, blur_.address, 0u, adaptive_.address,
                                             depth_.address}));
  // The fields must hold new handles, since the old materials were destroyed while the filters
  // were off.
  EXPECT_NE(single_->base.material.raw.get(), single_material);
  EXPECT_NE(depth_->filterMaterial.raw.get(), depth_material);
  EXPECT_TRUE(Alive(single_->base.material.raw) && Alive(depth_->filterMaterial.raw));
  ExpectNoTemporaryKept();
}

}  // namespace
}  // namespace filters_test
