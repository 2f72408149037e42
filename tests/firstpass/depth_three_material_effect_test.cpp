// DepthThreeMaterialEffect on the engine: the check of its three given materials (the first
// missing one's notice, the depth format), the first pass written into the source and read by the
// final pass, the parameters of each path, the depth cap, the step count's overflow and the
// camera's depth-texture mode.
#include <climits>

#include "depth_single_pass_effect.h"
#include "depth_three_material_effect.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Runs the effect's script methods by direct calls and judges them by the blits the renderer logs,
// the values held by the materials and the stub calls recorded meanwhile. SetUp adds the behaviour
// to the camera's object and gives it three shaders and three materials, which Assign can take
// away again one by one. Each test sets the fields and capabilities first and calls the method
// after. Render opens a new frame before its call, so the blits it returns belong to that call
// alone.
class DepthThreeMaterialTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so this one has to stop
    // by itself before it uses the camera's object.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<DepthThreeMaterialEffect>(camera_object_, "DepthThreeMaterialEffect");
    // The first pass paints the source red; the others copy it.
    render().DefineShader("Tests/DtmFirst", {[](const engine::ShaderPixel&) {
                            return engine::Color{1, 0, 0, 1};
                          }});
    const char* shaders[] = {"Tests/DtmFirst", "Tests/DtmSecond", "Tests/DtmThird"};
    for (int i = 0; i < 3; ++i) {
      // The first shader was defined just above and is found here with its red pixel function; a
      // name that is not found goes to Shader() instead.
      engine::Shader* s = render().FindShader(shaders[i]) ? render().FindShader(shaders[i])
                                                           : Shader(shaders[i]);
      shaders_[i] = s->wrapper;
      // The fields hold managed references, so a managed Material object is made first and adopted
      // by the renderer with its shader; the adopted material's wrapper is the address kept.
      materials_[i] = render()
                          .AdoptMaterial(managed::NewObject(managed::FindClass(
                                             "UnityEngine.Material")),
                                         s)
                          ->wrapper;
    }
    Assign(true, true, true);
  }
  // Sets all three shaders even where a material is left null (address 0), since the notice has to
  // name the shader belonging to the missing material.
  void Assign(bool first, bool second, bool third) {
    effect_->firstShader = gref<Object>(shaders_[0]);
    effect_->secondShader = gref<Object>(shaders_[1]);
    effect_->thirdShader = gref<Object>(shaders_[2]);
    effect_->firstMaterial = gref<Object>(first ? materials_[0] : 0u);
    effect_->secondMaterial = gref<Object>(second ? materials_[1] : 0u);
    effect_->thirdMaterial = gref<Object>(third ? materials_[2] : 0u);
  }
  void Enable() {
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(effect_.address), true,
                             &script().ctx());
  }
  // A destination of 0 stands for the screen. BeginFrame keeps the count right when a test renders
  // repeatedly: two blits are expected each time, not two, then four.
  std::vector<const engine::DrawRecord*> Render(uint32_t source, uint32_t destination) {
    render().BeginFrame(1);
    script().Call(fn::DepthThreeMaterialEffect_Render, effect_, source, destination);
    return Blits();
  }

  gref<DepthThreeMaterialEffect> effect_;
  uint32_t shaders_[3] = {};
  uint32_t materials_[3] = {};
};

TEST_F(DepthThreeMaterialTest, TheDefaultsAndTheDepthTextureMode) {
  EXPECT_EQ(effect_->firstFactor.get(), SlotFloatValue(kDtmFirstFactorDefault));
  EXPECT_EQ(effect_->secondFactor.get(), SlotFloatValue(kDtmSecondFactorDefault));
  EXPECT_EQ(effect_->depthLimit.get(), SlotFloatValue(kDtmDepthLimitDefault));
  EXPECT_EQ(effect_->secondPassValue.get(), SlotFloatValue(kDtmSecondPassDefault));
  EXPECT_EQ(effect_->stepCount.get(), 1);
  EXPECT_EQ(camera_->depth_texture_mode, 2) << "enabled when added";
  // Starts from 1 so that the bit already there must survive: 1 with 2 added as a bit is 3. The
  // second call shows that the mode is combined and not summed, as a sum would end at 5.
  camera_->depth_texture_mode = 1;
  script().Call(fn::DepthThreeMaterialEffect_Enable, effect_);
  script().Call(fn::DepthThreeMaterialEffect_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 3);
}

TEST_F(DepthThreeMaterialTest, TheCheckNamesTheFirstMissingMaterialsShaderOnly) {
  struct Row {
    bool first, second, third, depth_format;
    int shader_named;  // -1: no notice
    size_t looked_at;  // truth tests of the materials
    bool enabled;
  };
  // The check stops at the first missing material. With only the second missing, two materials are
  // tested and the second's shader is named; with all missing, one is tested and only the first's
  // is named. The last row has all three, so three tests and no notice, yet the lacking depth
  // format still disables the behaviour.
  for (const Row& row : {Row{true, true, true, true, -1, 3, true},
                         Row{true, false, true, true, 1, 2, false},
                         Row{false, false, false, true, 0, 1, false},
                         Row{true, true, false, true, 2, 3, false},
                         Row{true, true, true, false, -1, 3, false}}) {
    SCOPED_TRACE(testing::Message() << row.first << row.second << row.third << row.depth_format);
    // Several rows leave the behaviour disabled. Without this the rows after them would find it
    // off already, and their expected false would prove nothing.
    Enable();
    Assign(row.first, row.second, row.third);
    render().capabilities().depth_format = row.depth_format;
    // Recording begins after the row's set-up, so the truth tests counted below are those of Start
    // alone.
    scripting::StartStubCallRecord();
    script().Call(fn::DepthThreeMaterialEffect_Start, effect_);
    const auto calls = scripting::StopStubCallRecord();
    const auto messages = Messages(calls);
    if (row.shader_named < 0) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      const std::string shader = std::string("Tests/Dtm") +
                                 (row.shader_named == 0   ? "First"
                                  : row.shader_named == 1 ? "Second"
                                                          : "Third");
      EXPECT_NE(messages[0].find(SlotText(kSebShaderIntro)), std::string::npos);
      // The shared prefix must first occur where the expected name begins, so a notice that
      // mentions another of the three shaders, or mentions it earlier, fails.
      EXPECT_EQ(messages[0].find("Tests/Dtm"), messages[0].find(shader)) << messages[0];
    }
    EXPECT_EQ(Symbols(calls, "UnityEngine.Object::op_Implicit").size(), row.looked_at);
    EXPECT_EQ(Enabled(effect_.address), row.enabled);
  }
}

TEST_F(DepthThreeMaterialTest, TheFirstPassChangesTheSourceThatTheFinalPassReads) {
  // The last check compares a real colour, so the blits have to run their shaders on the CPU.
  render().set_cpu_pixels(true);
  engine::RenderTexture* source = render().CreateRenderTexture(4, 4, 0);
  engine::RenderTexture* destination = render().CreateRenderTexture(4, 4, 0);
  for (const bool third : {true, false}) {
    SCOPED_TRACE(third);
    effect_->useThirdMaterial = third;
    // Both surfaces are dropped before each round, so red left by the first round cannot make the
    // second pass.
    render().ReleaseSurface(*source);
    render().ReleaseSurface(*destination);
    const auto blits = Render(source->wrapper, destination->wrapper);
    ASSERT_EQ(blits.size(), 2u);
    // The first blit reads and writes the same texture; the test never paints the source itself,
    // so red in the destination must have come through this pass.
    EXPECT_EQ(blits[0]->blit_source, source->wrapper);
    EXPECT_EQ(blits[0]->target.texture, source->wrapper);
    EXPECT_EQ(blits[0]->material.material, materials_[0]);
    EXPECT_EQ(blits[1]->material.material, materials_[third ? 2 : 1]);
    EXPECT_EQ(blits[1]->target.texture, destination->wrapper);
    EXPECT_EQ(destination->surface.Pixel(1, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  }
}

TEST_F(DepthThreeMaterialTest, TheParametersOfEachPathAndTheDepthCap) {
  engine::RenderTexture* source = render().CreateRenderTexture(4, 4, 0);
  effect_->firstFactor = 3.0f;
  effect_->secondFactor = 5.0f;
  effect_->secondPassValue = 0.25f;
  const float cap = SlotFloatValue(kDtmDepthCap);
  // One limit on each side of the cap: cap + 1 must arrive as the cap, cap - 0.5 unchanged.
  for (const float limit : {cap + 1.0f, cap - 0.5f}) {
    SCOPED_TRACE(limit);
    effect_->depthLimit = limit;
    effect_->useThirdMaterial = true;
    auto blits = Render(source->wrapper, 0);
    const engine::Vec4 v = blits[0]->material.vectors.at(SlotText(kDspFactorsName));
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.y, 5.0f);
    EXPECT_EQ(v.z, limit > cap ? cap : limit);
    // The second factor is sent twice: with factors 3 and 5 the vector is (3, 5, limit, 5).
    EXPECT_EQ(v.w, 5.0f);
    EXPECT_EQ(blits[0]->material.floats.at(SlotText(kDtmFirstFloatName)), 0.0f);
    const engine::Vec4 zero = blits[0]->material.vectors.at(SlotText(kDtmFirstVectorName));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
    EXPECT_EQ(MaterialOf(materials_[1])->floats.count(SlotText(kDtmSecondFloatName)), 0u)
        << "the second material gets nothing on the third's path";
  }
  // This path is rendered after the loop because it writes the second material's float, which the
  // loop expects to be absent.
  effect_->useThirdMaterial = false;
  auto blits = Render(source->wrapper, 0);
  EXPECT_EQ(blits[1]->material.textures.at(SlotText(kDtmSecondTextureName)), source->wrapper);
  EXPECT_EQ(blits[1]->material.floats.at(SlotText(kDtmSecondFloatName)), 0.25f);
}

TEST_F(DepthThreeMaterialTest, TheStepCountsDifferenceOverflowsOnlyAtTheSmallestCount) {
  engine::RenderTexture* source = render().CreateRenderTexture(4, 4, 0);
  // These counts fit a checked subtraction of one: INT_MIN + 1 gives exactly INT_MIN, which a
  // 32-bit integer still holds, while INT_MIN itself has no room below it.
  for (const int32_t steps : {1, 0, INT_MAX, INT_MIN + 1}) {
    effect_->stepCount = steps;
    EXPECT_NO_THROW(Render(source->wrapper, 0));
  }
  effect_->stepCount = INT_MIN;
  try {
    Render(source->wrapper, 0);
    FAIL() << "no overflow";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kOverflow);
  }
  // Both blits are in the log although the call threw, so the overflow is raised only once the
  // picture has been drawn.
  EXPECT_EQ(Blits().size(), 2u) << "after the final blit";
}

}  // namespace
}  // namespace firstpass_test
