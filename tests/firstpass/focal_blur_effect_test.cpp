// FocalBlurEffect on the engine: its defaults and the camera's depth bit; the check of its focus
// texture and nine given materials (the first one missing told once and the effect off, the depth
// format); the render's draws at its default settings, at each quality level and in the direct
// resolution mode; the depths it works out and writes back (a target over auto focus, auto focus
// over a distance); the sampling settings; and every temporary given back in order.
#include <algorithm>

#include "blur_composite_effect.h"
#include "focal_blur_effect.h"
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Each test drives a camera-mounted effect through its script entry points and then reads back
// what was recorded. SetUp gives the effect nine separate shader and material pairs, so the
// material address on a draw identifies the step that made it. Render runs one frame and leaves
// the stub calls in calls_ and the texture names in names_, which the later lookups of draws and
// textures depend on. The effect writes its corrected settings and depths into its own fields, so
// values carry over from one render to the next within a test.
class FocalBlurTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this return the
    // lines below would go on with a camera that may not exist.
    if (HasFatalFailure()) return;
    // With the far clip at 50 the expected depths are easy to work out: distance 10 gives 0.2, 25
    // gives 0.5, and a far distance of 80 lies beyond the clip.
    camera_->far_clip = 50.0f;
    effect_ = AddBehaviourOf<FocalBlurEffect>(camera_object_, "FocalBlurEffect");
    int n = 0;
    // Pairs hands out pointers to the effect's own fields, so assigning through them fills the
    // effect itself.
    for (auto [shader, material] : Pairs(*effect_)) {
      engine::Shader* s = Shader("Tests/Fbe" + std::to_string(n++), 2);
      *shader = gref<Object>(s->wrapper);
      *material = gref<Object>(
          render().AdoptMaterial(managed::NewObject(managed::FindClass("UnityEngine.Material")), s)
              ->wrapper);
    }
  }
  // The nine pairs in the order of the check.
  static std::vector<std::pair<bref<Object>*, bref<Object>*>> Pairs(FocalBlurEffect& e) {
    // The position in this list matters: the missing-material test uses it as an index and derives
    // from it how many objects the check looks at before it stops.
    return {{&e.focusUpdateShader, &e.focusUpdateMaterial},
            {&e.focusBlurShader, &e.focusBlurMaterial},
            {&e.blurShader, &e.blurMaterial},
            {&e.compositeShader, &e.compositeMaterial},
            {&e.focusShader, &e.focusMaterial},
            {&e.autoFocusShader, &e.autoFocusMaterial},
            {&e.prePassCompositeShader, &e.prePassCompositeMaterial},
            {&e.prePassDownsampleShader, &e.prePassDownsampleMaterial},
            {&e.prePassBlurShader, &e.prePassBlurMaterial}};
  }
  // A new source is made for each call. The default 640 by 480 halves evenly to the 320 by 240
  // expected in mode 1.
  std::vector<std::string> Render(uint32_t width = 640, uint32_t height = 480) {
    source_ = render().CreateRenderTexture(width, height, 0);
    const std::vector<std::string> blits =
        RecordRender(fn::FocalBlurEffect_Render, effect_, source_->wrapper);
    // These two checks run with every render, so each setting tried by a test must also release A,
    // B and C in that order and leave no temporary taken.
    EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(render().TakenTemporaries().empty());
    return blits;
  }
  // The record is opened right before the call and closed right after it, so the returned list
  // holds the calls of this one check and the tests can compare exact counts.
  std::vector<scripting::StubCall> Check() {
    scripting::StartStubCallRecord();
    script().Call(fn::FocalBlurEffect_CheckResources, effect_);
    return scripting::StopStubCallRecord();
  }
  // Reading with at() throws when the property was never set on the material, so a forgotten value
  // fails the test instead of passing as zero.
  float Float(const engine::DrawRecord* d, uint32_t name) {
    return d->material.floats.at(SlotText(name));
  }
  engine::Vec4 Offsets(const engine::DrawRecord* d) {
    return d->material.vectors.at(SlotText(kFxOffsetsName));
  }
  float K(uint32_t slot) { return SlotFloatValue(slot); }
  // An empty reference gives address 0, the same value a draw records when it copies without a
  // material.
  uint32_t M(const bref<Object>& material) { return material.get().address; }
  // The view depth of a point `distance` in front of the camera (at the origin, looking along z).
  float Depth(float distance) { return distance / camera_->far_clip; }

  gref<FocalBlurEffect> effect_;
  // Replaced by every Render, so it has to be compared with draws of the latest frame.
  engine::RenderTexture* source_ = nullptr;
};

// Each entry reads "pass:from>to", with S the source, T the destination and A to C the temporaries
// in the order they were taken. The tests index into this list: 0 is the focus draw, 2 to 5 the
// layer blur, 7 to 10 the copy blur, 11 the layer composite, 13 to 16 the main blur and 17 the
// composite. Every blur iteration is a pair of draws that ends in the texture it began with, which
// is why the next step can read the result from B or A.
const std::vector<std::string> kDefaultFrame = {
    "-1:S>S",                                      // the focus draw
    "-1:S>B",                                      // the layer's down-sample
    "-1:B>A", "-1:A>B", "-1:B>A", "-1:A>B",        // the layer blur
    "-1:S>A", "-1:A>C", "-1:C>A", "-1:A>C", "-1:C>A",  // the copy and its blur
    "-1:B>S",                                      // the layer into the camera image
    "-1:S>B", "-1:B>C", "-1:C>B", "-1:B>C", "-1:C>B",  // the main blur
    "-1:S>T"};                                     // the composite

TEST_F(FocalBlurTest, TheDefaultsAndTheCamerasDepthBit) {
  const FocalBlurEffect& e = *effect_;
  EXPECT_EQ(e.resolutionMode.get(), 1);
  EXPECT_EQ(e.qualityLevel.get(), 2);
  EXPECT_EQ(e.blurIterations.get(), 2);
  EXPECT_EQ(e.prePassIterations.get(), 2);
  // The expected values are read from the constant slots, so the test repeats no literal.
  const std::pair<float, uint32_t> floats[] = {
      {e.farDistance, kFbeFarDistanceDefault},       {e.farDepth, kFbeFarDepthDefault},
      {e.focusFactor, kFbeFocusFactorDefault},       {e.focusScale, kFbeFocusScaleDefault},
      {e.autoFocusSpeed, kFbeAutoFocusSpeedDefault}, {e.blurSpread, kFbeBlurSpreadDefault},
      {e.prePassSpread, kFbePrePassSpreadDefault},   {e.prePassParameterA, kFbePrePassParameterADefault},
      {e.prePassParameterB, kFbePrePassParameterBDefault}};
  for (const auto& [value, slot] : floats) EXPECT_EQ(value, K(slot)) << slot;
  EXPECT_EQ(e.focalDistance.get() + e.nearDistance.get() + e.focalDepth.get() + e.nearDepth.get(),
            0.0f);
  EXPECT_FALSE(e.autoFocus);
  EXPECT_EQ(e.focusTexture.get().address, 0u);
  EXPECT_EQ(camera_->depth_texture_mode, 1) << "enabled when added";
  // Starting from 4, the bit must be OR-ed in: 4 | 1 is 5 and a second enable leaves it at 5,
  // where adding 1 twice would give 6.
  camera_->depth_texture_mode = 4;
  script().Call(fn::FocalBlurEffect_OnEnable, effect_);
  script().Call(fn::FocalBlurEffect_OnEnable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 5);
}

TEST_F(FocalBlurTest, TheCheckMakesTheFocusTextureOnceAndThenOnlyTestsAndAsksForDepth) {
  std::vector<scripting::StubCall> calls = Check();
  const uint32_t texture = effect_->focusTexture.get().address;
  const engine::RenderTexture* t = eng().scene().FindAs<engine::RenderTexture>(texture);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 1u);
  EXPECT_EQ(t->height, 1u);
  EXPECT_EQ(t->depth, 0);
  EXPECT_EQ(t->hide_flags, kSebOwnMaterialHideFlags);
  // Clearing the flags by hand proves that the value found after the second check was set by that
  // check and is not left from the first.
  eng().scene().FindAs<engine::RenderTexture>(texture)->hide_flags = 0;
  calls = Check();
  EXPECT_EQ(effect_->focusTexture.get().address, texture) << "kept";
  EXPECT_EQ(t->hide_flags, kSebOwnMaterialHideFlags) << "hidden again at every check";
  // The exact order is compared: one test of the focus texture, one write of its flags, nine
  // material tests, then a single format query. A texture created again would add calls to this
  // list.
  std::vector<std::string> symbols;
  for (const scripting::StubCall& c : calls) symbols.push_back(c.symbol);
  std::vector<std::string> expected = {"UnityEngine.Object::op_Implicit",
                                       "UnityEngine.Object::set_hideFlags"};
  expected.insert(expected.end(), 9, "UnityEngine.Object::op_Implicit");
  expected.push_back("UnityEngine.SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat)");
  EXPECT_EQ(symbols, expected);
  EXPECT_EQ(calls.back().arguments[0].word(), 1u) << "the depth format";
  EXPECT_TRUE(Enabled(effect_.address));

  // Texture and materials are all still present here, so the missing depth format alone must
  // switch the effect off.
  render().capabilities().depth_format = false;
  Check();
  EXPECT_FALSE(Enabled(effect_.address));
}

TEST_F(FocalBlurTest, TheFirstMissingMaterialIsToldOnceAndSwitchesTheEffectOff) {
  // The first, a middle and the last of the nine positions.
  for (const size_t missing : {size_t{0}, size_t{4}, size_t{8}}) {
    SCOPED_TRACE(missing);
    auto pairs = Pairs(*effect_);
    // Refills what the previous round emptied, so that only the chosen position is missing. The
    // new materials have no shader, which does not matter because the check tests the material
    // object alone.
    for (auto [shader, material] : pairs) {
      if (!eng().scene().IsAlive(M(*material))) {
        *material = gref<Object>(render()
                                     .AdoptMaterial(managed::NewObject(managed::FindClass(
                                                        "UnityEngine.Material")),
                                                    nullptr)
                                     ->wrapper);
      }
    }
    *pairs[missing].second = gref<Object>(0u);
    // With the first and the last both missing, a single message shows that the check stops at the
    // first one.
    if (missing == 0) *pairs.back().second = gref<Object>(0u);  // a later one missing too
    // The previous round left the effect disabled. It has to be on again, or the later test that
    // it is off would prove nothing.
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(effect_.address), true,
                             &script().ctx());
    const std::vector<scripting::StubCall> calls = Check();
    // One test for the focus texture plus one for each material up to and including the missing
    // one: for index 4 that is 1 + 5 = 6.
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Object::op_Implicit"), missing + 2);
    const std::vector<std::string> messages = Messages(calls);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("log: " + SlotText(kSebShaderIntro) + "UnityEngine.Shader"),
              std::string::npos);
    // The shader of the missing pair is still assigned, yet no material is built from it.
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Material::.ctor(Shader)"), 0u);
    // The depth format query comes after the materials, so it is not reached when one is missing.
    EXPECT_EQ(CallsTo(calls, "UnityEngine.SystemInfo::SupportsRenderTextureFormat("
                             "RenderTextureFormat)"),
              0u);
    EXPECT_FALSE(Enabled(effect_.address));
    EXPECT_EQ(M(*pairs[missing].second), 0u);
    // The texture is handled before the materials, so it exists even when the check fails.
    EXPECT_TRUE(eng().scene().IsAlive(effect_->focusTexture.get().address));
  }
}

TEST_F(FocalBlurTest, GivenShadersOnlyTheStartSwitchesTheEffectOffWithOneNotice) {
  // Only the materials are emptied; the nine shaders stay assigned. Start still reports a single
  // notice for nine gaps and leaves the material fields empty.
  for (auto [shader, material] : Pairs(*effect_)) *material = gref<Object>(0u);
  scripting::StartStubCallRecord();
  script().Call(fn::FocalBlurEffect_Start, effect_);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  EXPECT_EQ(Messages(calls).size(), 1u);
  EXPECT_FALSE(Enabled(effect_.address));
  EXPECT_TRUE(eng().scene().IsAlive(effect_->focusTexture.get().address));
  EXPECT_EQ(M(effect_->focusUpdateMaterial), 0u);
}

TEST_F(FocalBlurTest, TheDefaultFrameMakesEighteenDraws) {
  EXPECT_EQ(Render(), kDefaultFrame);
  const FocalBlurEffect& e = *effect_;
  // 640 by 480 divided by 2.
  for (const char* t : {"A", "B", "C"}) {
    EXPECT_EQ(Named(t)->width, 320u) << "the divisor of mode 1";
    EXPECT_EQ(Named(t)->height, 240u);
  }
  const auto blits = Blits();
  // The focus draw reads and writes the source, with the depths and the focus texture.
  const engine::DrawRecord* focus = blits[0];
  EXPECT_EQ(focus->material.material, M(e.focusMaterial));
  EXPECT_EQ(Float(focus, kFbeFocalDepthName), e.focalDepth.get());
  EXPECT_EQ(Float(focus, kFbeFocusFactorName), e.focusFactor.get());
  EXPECT_EQ(Float(focus, kFbeNearDepthName), e.nearDepth.get());
  EXPECT_EQ(Float(focus, kFbeFarDepthName), e.farDepth.get());
  // The scale is multiplied by a constant on its way to the shader, while the other values of this
  // draw are handed over as stored.
  EXPECT_FLOAT_EQ(Float(focus, kFbeFocusScaleName), e.focusScale.get() * K(kFbeFocusScaleFactor));
  EXPECT_EQ(focus->material.textures.at(SlotText(kFbeFocusTextureName)),
            e.focusTexture.get().address);
  EXPECT_EQ(blits[1]->material.material, M(e.prePassDownsampleMaterial));
  // The layer blur: the pre-pass spread over B's size, the focal depth as w.
  for (int i : {2, 4}) {
    EXPECT_EQ(blits[i]->material.material, M(e.prePassBlurMaterial));
    const engine::Vec4 v = Offsets(blits[i]), h = Offsets(blits[i + 1]);
    // The spread is divided by the height for the vertical step and by the width for the
    // horizontal one, so a spread of 1 moves by one texel of the 320 by 240 texture.
    EXPECT_FLOAT_EQ(v.y, e.prePassSpread.get() / 240.0f);
    EXPECT_FLOAT_EQ(h.x, e.prePassSpread.get() / 320.0f);
    EXPECT_EQ(v.w, e.focalDepth.get());
    EXPECT_EQ(h.w, e.focalDepth.get());
    // Adds up the components that a one-direction step leaves unused.
    EXPECT_EQ(v.x + v.z + h.y + h.z, 0.0f);
  }
  // The copy blur through the plain blur, w 0.
  EXPECT_EQ(blits[6]->material.material, 0u);
  EXPECT_EQ(blits[7]->material.material, M(e.blurMaterial));
  EXPECT_FLOAT_EQ(Offsets(blits[7]).y, e.blurSpread.get() / 240.0f);
  EXPECT_EQ(Offsets(blits[8]).w, 0.0f);
  // The layer composite.
  const engine::DrawRecord* layer = blits[11];
  EXPECT_EQ(layer->material.material, M(e.prePassCompositeMaterial));
  EXPECT_EQ(Float(layer, kFbePrePassAName), e.prePassParameterA.get());
  EXPECT_EQ(Float(layer, kFbePrePassBName), e.prePassParameterB.get());
  EXPECT_EQ(Float(layer, kFbeFarDepthName), e.farDepth.get());
  EXPECT_EQ(layer->material.textures.at(SlotText(kFbeCameraImageName)), source_->wrapper);
  // A holds the blurred copy because the last draw of the copy blur, number 10, ends there.
  EXPECT_EQ(layer->material.textures.at(SlotText(kFbeBlurredCopyName)), Named("A")->wrapper);
  // The main blur through the focus blur at level 2, and the composite with B.
  EXPECT_EQ(blits[13]->material.material, M(e.focusBlurMaterial));
  EXPECT_EQ(Offsets(blits[14]).w, e.focalDepth.get());
  const engine::DrawRecord* composite = blits[17];
  EXPECT_EQ(composite->material.material, M(e.compositeMaterial));
  EXPECT_EQ(Float(composite, kFbeFocalDepthName), e.focalDepth.get());
  // The main blur ends in B, so the composite must sample B and not C.
  EXPECT_EQ(composite->material.textures.at(SlotText(kFbeBlurredImageName)), Named("B")->wrapper);
  // The sampling settings, in order.
  std::vector<std::string> sampling;
  // The first argument is the texture and the second the filter mode, so "A0" means A set to point
  // sampling and "A1" to bilinear.
  for (const scripting::StubCall& c : calls_) {
    if (c.symbol == "UnityEngine.Texture::set_filterMode") {
      sampling.push_back(names_[c.arguments[0].word()] + std::to_string(c.arguments[1].word()));
    }
  }
  // The order counts as well as the values: B goes back to point sampling after it was bilinear,
  // and all four textures end the frame bilinear.
  EXPECT_EQ(sampling, (std::vector<std::string>{"A0", "B0", "C0", "S0", "S1", "A1", "B1", "C1",
                                                "B0", "A1", "B1", "C1"}));
}

TEST_F(FocalBlurTest, TheRenderWritesItsSettingsBack) {
  struct Row {
    float focal, near, far;
    int32_t blur, pre_pass;
    float far_after, far_depth;
    int32_t blur_after, pre_pass_after;
  };
  const float margin = K(kFbeDepthMargin);
  // With the far clip at 50, the first row gives depths 0.2, 0.1 and 0.4 and changes no setting.
  // In the third row the near depth 0.6 exceeds the far depth 0.4, so the far depth becomes 0.6
  // plus the margin while the far distance stays 20. Iteration counts below 1 are raised to 1.
  for (const Row& r : {Row{10, 5, 20, 2, 3, 20, Depth(20), 2, 3},
                       Row{10, 5, 80, 0, -1, 50, 1.0f, 1, 1},   // lowered to the far clip
                       Row{10, 30, 20, 1, 0, 20, Depth(30) + margin, 1, 1},
                       Row{10, 20, 20, -5, 4, 20, Depth(20), 1, 4}}) {  // equal depths stay
    SCOPED_TRACE(r.far);
    // All five inputs are set again in each round because the render before may have changed them.
    effect_->focalDistance = r.focal;
    effect_->nearDistance = r.near;
    effect_->farDistance = r.far;
    effect_->blurIterations = r.blur;
    effect_->prePassIterations = r.pre_pass;
    Render();
    EXPECT_FLOAT_EQ(effect_->focalDepth.get(), Depth(r.focal));
    EXPECT_FLOAT_EQ(effect_->nearDepth.get(), Depth(r.near));
    EXPECT_EQ(effect_->farDistance.get(), r.far_after);
    EXPECT_FLOAT_EQ(effect_->farDepth.get(), r.far_depth);
    EXPECT_EQ(effect_->blurIterations.get(), r.blur_after);
    EXPECT_EQ(effect_->prePassIterations.get(), r.pre_pass_after);
  }
}

TEST_F(FocalBlurTest, EachQualityLevelChoosesThePrePassAndTheMainBlursMaterial) {
  // Gives the focal depth a value of 0.2. At the default of 0 the w component would look the same
  // for both blur materials.
  effect_->focalDistance = 10;
  const std::vector<std::string> plain = {"-1:S>S", "-1:S>B", "-1:B>C", "-1:C>B",
                                          "-1:B>C", "-1:C>B", "-1:S>T"};
  struct Row {
    int32_t quality;
    std::vector<std::string> blits;
    bool focus_blur;
  };
  // Levels outside the range behave like the nearest one: -3 draws as 0 and 7 as 2. Level 1
  // already uses the focus blur but has no layer draws.
  for (const Row& r : {Row{0, plain, false}, Row{-3, plain, false}, Row{1, plain, true},
                       Row{2, kDefaultFrame, true}, Row{7, kDefaultFrame, true}}) {
    SCOPED_TRACE(r.quality);
    effect_->qualityLevel = r.quality;
    EXPECT_EQ(Render(), r.blits);
    const auto blits = Blits();
    // The composite is always the last draw, so the one before it is the final half of the main
    // blur in the 7-draw and in the 18-draw frame.
    const engine::DrawRecord* main = blits[blits.size() - 2];
    EXPECT_EQ(main->material.material,
              M(r.focus_blur ? effect_->focusBlurMaterial : effect_->blurMaterial));
    EXPECT_EQ(Offsets(main).w, r.focus_blur ? Depth(10) : 0.0f);
  }
}

TEST_F(FocalBlurTest, TheDirectModeRunsTheRemainingIterationsAfterAFirstPairFromTheSource) {
  // Two iterations still make two pairs here, but the first pair reads the source itself, so the
  // separate copy of mode 1 drops out of both blurs and the frame has 16 draws.
  effect_->resolutionMode = 2;
  EXPECT_EQ(Render(), (std::vector<std::string>{
                          "-1:S>S", "-1:S>B", "-1:B>A", "-1:A>B", "-1:B>A", "-1:A>B",
                          "-1:S>C", "-1:C>A", "-1:A>C", "-1:C>A",  // copy blur: 1 + 1
                          "-1:B>S",
                          "-1:S>C", "-1:C>B", "-1:B>C", "-1:C>B",  // main blur: 1 + 1
                          "-1:S>T"}));
  EXPECT_EQ(Named("A")->width, 160u) << "the divisor of mode 2";
  // The same position holds a plain copy in the default frame; here it already blurs.
  EXPECT_EQ(Blits()[6]->material.material, M(effect_->blurMaterial));
  effect_->blurIterations = 1;
  effect_->qualityLevel = 0;
  EXPECT_EQ(Render(), (std::vector<std::string>{"-1:S>S", "-1:S>C", "-1:C>B", "-1:S>T"}))
      << "one pair and no further iteration";
  // Modes other than 1 and 2 work at full size and take the path with the copy first. One
  // iteration and level 0 are still set from above, which leaves five draws.
  for (const int32_t mode : {0, 3, -1}) {
    SCOPED_TRACE(mode);
    effect_->resolutionMode = mode;
    EXPECT_EQ(Render(), (std::vector<std::string>{"-1:S>S", "-1:S>B", "-1:B>C", "-1:C>B",
                                                  "-1:S>T"}));
    EXPECT_EQ(Named("A")->width, 640u) << "the divisor of mode 0";
  }
}

TEST_F(FocalBlurTest, ALiveTargetDecidesOverAutoFocusWhichKeepsTheLastDepth) {
  engine::GameObject* target = MakeObject("Focus Target");
  target->transform->local_position = {0, 0, 25};
  effect_->focusTarget = gref<Object>(target->transform->wrapper);
  // All three sources of the depth are present: the target would give 25 / 50 = 0.5 and the
  // distance 10 / 50 = 0.2, so the result shows which one wins.
  effect_->autoFocus = true;
  effect_->focalDistance = 10;
  std::vector<std::string> blits = Render();
  EXPECT_FLOAT_EQ(effect_->focalDepth.get(), Depth(25));
  // The focus draw comes first, so no update of the focus texture took place although auto focus
  // is on.
  EXPECT_EQ(blits.front(), "-1:S>S");
  EXPECT_EQ(Blits()[0]->material.material, M(effect_->focusMaterial));

  // Destroyed, the target counts as absent: auto focus updates the focus texture and keeps the
  // depth.
  eng().scene().Destroy(target->wrapper);
  eng().scene().DestroyQueued(&script().ctx());
  // The update rate is the speed times the frame time, so half a second must halve the speed.
  eng().time().delta_time = 0.5f;
  blits = Render();
  // The render fills names_ without the focus texture. It is named F afterwards and the list is
  // built a second time to show the extra draw.
  names_[effect_->focusTexture.get().address] = "F";
  blits = NamedBlits(names_);
  EXPECT_EQ(blits[0], "-1:F>F");
  EXPECT_EQ(blits[1], "-1:S>S");
  EXPECT_EQ(blits.size(), kDefaultFrame.size() + 1);
  const auto draws = Blits();
  EXPECT_EQ(draws[0]->material.material, M(effect_->focusUpdateMaterial));
  EXPECT_FLOAT_EQ(Float(draws[0], kFbeAutoFocusRateName), effect_->autoFocusSpeed.get() * 0.5f);
  // The draw on the source stays in place but uses the auto focus material instead of the focus
  // material.
  EXPECT_EQ(draws[1]->material.material, M(effect_->autoFocusMaterial));
  EXPECT_FLOAT_EQ(effect_->focalDepth.get(), Depth(25)) << "kept from the last frame";

  // With neither target nor auto focus the distance applies again, and the kept 0.5 gives way to
  // 10 / 50 = 0.2.
  effect_->autoFocus = false;
  Render();
  EXPECT_FLOAT_EQ(effect_->focalDepth.get(), Depth(10)) << "the distance";
}

}  // namespace
}  // namespace firstpass_test
