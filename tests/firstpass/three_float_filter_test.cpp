// ThreeFloatFilter on the engine's camera: constructed, started (the shader by its name only when
// none is given), and rendered by the camera's chain each frame, through its material with three
// values or as a plain copy.
#include "screen_effect_fixture.h"
#include "three_float_filter.h"

namespace firstpass_test {
namespace {

// The filter sits on the camera's object, so a Step both starts it and renders it in the camera's
// chain. Tests therefore set the shader, the values and the shader name before the first Step, and
// read the results from the recorded calls, the draw log and the framebuffer after it.
class ThreeFloatFilterTest : public ScreenEffectFixture {
 protected:
  // The engine's shader under the filter's name: its pass writes the three values as a colour.
  engine::Shader* NamedShader() {
    // The names are read into strings first and captured by value, because the pass runs during a
    // later render, when this function's locals are gone.
    const std::string first = SlotText(kTffFirstName), second = SlotText(kTffSecondName),
                      third = SlotText(kTffThirdName);
    return render().DefineShader(
        SlotText(kTffShaderName), {[=](const engine::ShaderPixel& p) {
          return engine::Color{p.Float(first), p.Float(second), p.Float(third), 1};
        }});
  }
  // The filter's shader name names no shader of the engine.
  void NameNoShader() {
    // Rebinds the slot that holds the name the filter looks up. It has to happen before the Step
    // that starts the filter, since the lookup is made at the start.
    script().BindSlot(kModule, kTffShaderName, script().NewString("Tests/Nowhere"));
  }
  gref<ThreeFloatFilter> Filter() {
    return AddBehaviourOf<ThreeFloatFilter>(camera_object_, "ThreeFloatFilter");
  }
};

// No Step is made here, so the start has not run and the shader and material are still null.
TEST_F(ThreeFloatFilterTest, ConstructedWithTheMaterialAppliedAndNothingElseStored) {
  const gref<ThreeFloatFilter> f = Filter();
  EXPECT_TRUE(f->applyMaterial);
  EXPECT_EQ(f->shader.get().address, 0u);
  EXPECT_EQ(f->material.get().address, 0u);
  EXPECT_EQ(f->firstValue.get(), 0.0f);
  const managed::ClassHandle cls = managed::FindClass("ThreeFloatFilter");
  // Checked with an assertion that ends the test, as the next line reads through this pointer.
  ASSERT_NE(managed::ClassInfoOf(cls).base, nullptr);
  EXPECT_EQ(managed::ClassInfoOf(cls).base->handle, managed::FindClass("ScreenEffectBase"));
}

TEST_F(ThreeFloatFilterTest, StartFindsTheShaderByNameOnlyWhenNoneIsGiven) {
  engine::Shader* named = NamedShader();
  engine::Shader* given = Shader("Tests/Given");
  const gref<ThreeFloatFilter> by_name = Filter();
  const gref<ThreeFloatFilter> assigned = Filter();
  // Assigned before the Step, so that the start of this filter finds a shader already in place.
  assigned->shader = gref<Object>(given->wrapper);
  scripting::StartStubCallRecord();
  Step();
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  // Two filters start in the same Step and one lookup is recorded, so the filter with a given
  // shader made none.
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Shader::Find(string)"), 1u);
  EXPECT_EQ(by_name->shader.get().address, named->wrapper);
  EXPECT_EQ(assigned->shader.get().address, given->wrapper);
  // Shaders are told apart by name on the material, which shows that the start also made a
  // material from whichever shader the filter ended up with.
  EXPECT_EQ(MaterialOf(by_name->material.get().address)->shader, named->name);
  EXPECT_EQ(MaterialOf(assigned->material.get().address)->shader, "Tests/Given");
  EXPECT_TRUE(Enabled(by_name.address) && Enabled(assigned.address));
}

TEST_F(ThreeFloatFilterTest, AShaderFoundUnderNoNameSwitchesTheEffectOff) {
  NameNoShader();
  const gref<ThreeFloatFilter> f = Filter();
  Step();
  EXPECT_EQ(f->shader.get().address, 0u);
  EXPECT_FALSE(Enabled(f.address));
  // The message is the missing-shader text followed by the class name, and it is logged once.
  EXPECT_EQ(script().logs().matching(SlotText(kSebMissingShader) + "ThreeFloatFilter").size(), 1u);
}

TEST_F(ThreeFloatFilterTest, TheRenderSetsTheValuesInItsOrderAndBlitsThroughTheMaterial) {
  NamedShader();
  // Without pixels computed on the CPU the framebuffer check at the end would have no shader
  // output to read.
  render().set_cpu_pixels(true);
  const gref<ThreeFloatFilter> f = Filter();
  f->firstValue = 0.2f;
  f->secondValue = 0.4f;
  f->thirdValue = 0.6f;
  Step();  // started and rendered once
  // Recording begins after the starting frame, so the calls of the shader lookup and the
  // material's creation stay out of it.
  scripting::StartStubCallRecord();
  Step();
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  std::vector<std::string> names;
  for (const scripting::StubCall& c : calls) {
    if (c.symbol == "UnityEngine.Material::SetFloat(string,float)") {
      // Argument 0 is the material the method is called on, so the name is argument 1.
      names.push_back(script().ReadString(c.arguments[1].word()));
    }
  }
  // The values are set second, third, first, which differs from the order of their fields; the
  // recorded list keeps the call order.
  EXPECT_EQ(names, (std::vector<std::string>{SlotText(kTffSecondName), SlotText(kTffThirdName),
                                             SlotText(kTffFirstName)}));
  const auto blits = Blits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0]->material.material, f->material.get().address);
  EXPECT_EQ(blits[0]->material.floats.at(SlotText(kTffFirstName)), 0.2f);
  EXPECT_EQ(blits[0]->target.texture, 0u) << "the last effect draws the screen";
  // The pass writes the values as a colour, so the bytes are 0.2 x 255 = 51, 0.4 x 255 = 102 and
  // 0.6 x 255 = 153, with alpha 1 as 255.
  EXPECT_EQ(render().framebuffer().Pixel(3, 3), (std::array<uint8_t, 4>{51, 102, 153, 255}));
}

TEST_F(ThreeFloatFilterTest, WithTheMaterialClearTheFrameIsAnExactCopyAndNoMaterialIsMade) {
  render().set_cpu_pixels(true);
  // The cleared frame is the source of the copy; its colour comes back as 51, 102, 153 in the
  // framebuffer check.
  camera_->clear_color = {0.2f, 0.4f, 0.6f, 1};
  NameNoShader();
  const gref<ThreeFloatFilter> f = Filter();
  f->applyMaterial = false;
  // No shader of the name: the start switches the effect off; it is switched on again, its
  // material still missing.
  Step();
  // The start is not repeated by switching the filter on again, so it now renders without a shader
  // and without a material.
  eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(f.address), true,
                           &script().ctx());
  scripting::StartStubCallRecord();
  Step();
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  // With applyMaterial clear the render takes the two-argument blit and does not touch the
  // material, which is why the missing shader no longer switches the filter off.
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Material::.ctor(Shader)"), 0u);
  EXPECT_EQ(CallsTo(calls, "UnityEngine.Graphics::Blit(Texture,RenderTexture)"), 1u);
  EXPECT_EQ(f->material.get().address, 0u);
  EXPECT_EQ(render().framebuffer().Pixel(1, 1), (std::array<uint8_t, 4>{51, 102, 153, 255}));
  EXPECT_TRUE(Enabled(f.address));
}

TEST_F(ThreeFloatFilterTest, AShaderChangedBetweenFramesGetsANewMaterialAtTheNextRender) {
  NamedShader();
  engine::Shader* other = Shader("Tests/Other");
  const gref<ThreeFloatFilter> f = Filter();
  Step();
  // The address identifies the material object: the same address after another frame means that it
  // was reused and not rebuilt.
  const uint32_t first = f->material.get().address;
  Step();
  EXPECT_EQ(f->material.get().address, first) << "an unchanged shader keeps its material";
  // Changed without a new start, so it is the render that has to notice that the material belongs
  // to another shader.
  f->shader = gref<Object>(other->wrapper);
  Step();
  EXPECT_NE(f->material.get().address, first);
  EXPECT_EQ(MaterialOf(f->material.get().address)->shader, "Tests/Other");
  // The new material already draws in the frame in which it was made.
  EXPECT_EQ(Blits().back()->material.material, f->material.get().address);
}

}  // namespace
}  // namespace firstpass_test
