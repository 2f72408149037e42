// FlareGlowEffectExtended on the engine: its defaults; the check of its eight given materials (B
// to H, then A; the first one missing told once and the effect off, nothing made; a notice that
// accepts makes it, hidden); the mesh draws of the selected objects; and the render's draws over
// the iteration settings and the flare modes, the sizes of its temporaries, the offsets measured
// on the glow image, the threshold and tint vectors, and every temporary given back in order.
#include <algorithm>

#include "blur_composite_effect.h"
#include "engine_stubs.h"
#include "flare_glow_effect.h"
#include "flare_glow_effect_extended.h"
#include "focal_blur_single_material.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Fixture for the tests in which the effect already owns its eight materials. They have to be
// supplied because, with its default notice, the effect makes none itself and switches off at the
// first missing one. After a Render call, Named, Blits, calls_ and names_ describe that latest
// recording, so tests read them before rendering again.
class FlareGlowExtendedTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // lines below would run on a camera object that was never made.
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<FlareGlowEffectExtended>(camera_object_, "FlareGlowEffectExtended");
    GiveShadersAndMaterials(effect_);
  }
  // The eight pairs in the order of the check: B to H, then A.
  static std::vector<std::pair<bref<Object>*, bref<Object>*>> Pairs(FlareGlowEffectExtended& e) {
    // The pointers lead into the given object, so writing through them changes the effect itself.
    // Tests also index this list: 0 is B, 2 is D, 6 is H and 7 is A.
    return {{&e.shaderB, &e.materialB}, {&e.shaderC, &e.materialC}, {&e.shaderD, &e.materialD},
            {&e.shaderE, &e.materialE}, {&e.shaderF, &e.materialF}, {&e.shaderG, &e.materialG},
            {&e.shaderH, &e.materialH}, {&e.shaderA, &e.materialA}};
  }
  // What scene data gives: a shader and a live material made from it for every pair.
  void GiveShadersAndMaterials(gref<FlareGlowEffectExtended> effect) {
    int n = 0;
    // The counter follows the order of Pairs, so B gets "Tests/Fgx0", D gets "Tests/Fgx2" and A,
    // coming last, gets "Tests/Fgx7". The test of the accepting notice relies on these names to
    // tell which shader a new material was made from.
    for (auto [shader, material] : Pairs(*effect)) {
      engine::Shader* s = Shader("Tests/Fgx" + std::to_string(n++), 2);
      *shader = gref<Object>(s->wrapper);
      *material = gref<Object>(
          render().AdoptMaterial(managed::NewObject(managed::FindClass("UnityEngine.Material")), s)
              ->wrapper);
    }
  }
  // Returns the blits as "pass:from>to", where S is the source, T the destination and A to D the
  // temporaries. At the default 640 by 480 the temporaries are 320 by 240 (A), 160 by 120 (B and
  // C) and 80 by 60 (D), which is where the divisors 160 and 120 in the offset checks come from.
  std::vector<std::string> Render(uint32_t width = 640, uint32_t height = 480) {
    source_ = render().CreateRenderTexture(width, height, 0);
    return RecordRender(fn::FlareGlowEffectExtended_Render, effect_, source_->wrapper);
  }
  // The name is a slot whose text is the property name. Because at() throws for a vector the draw
  // never set, a missing property fails the test instead of reading as zero.
  engine::Vec4 Vector(const engine::DrawRecord* d, uint32_t name) {
    return d->material.vectors.at(SlotText(name));
  }
  float Float(const engine::DrawRecord* d, uint32_t name) {
    return d->material.floats.at(SlotText(name));
  }
  // Expected values are built from the library's own constant slots, so the tests check how the
  // constants are combined and not the numbers themselves.
  float K(uint32_t slot) { return SlotFloatValue(slot); }
  // The address is the identity used in comparisons, and 0 means that no material is set.
  uint32_t M(const bref<Object>& material) { return material.get().address; }
  gref<FlareGlowEffectExtended> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(FlareGlowExtendedTest, TheConstructorsDefaults) {
  // A fresh object is needed here, since SetUp has already filled the shaders and materials of
  // effect_.
  const FlareGlowEffectExtended& e = *gref<FlareGlowEffectExtended>(
      AddBehaviour(MakeObject("Fresh"), "FlareGlowEffectExtended"));
  EXPECT_EQ(e.glowIterations.get(), 3);
  EXPECT_EQ(e.reservedCount.get(), 1);
  EXPECT_TRUE(e.flareEnabled);
  EXPECT_EQ(e.flareIterations.get(), 4);
  EXPECT_EQ(e.flareMode.get(), 0);
  EXPECT_EQ(e.selectionKey.get().address, 0u);
  for (const bref<Object>* field : {&e.shaderA, &e.materialA, &e.shaderH, &e.materialH}) {
    EXPECT_EQ(field->get().address, 0u);
  }
  const std::pair<float, uint32_t> floats[] = {
      {e.blurSpread, kFgxBlurSpreadDefault},       {e.glowIntensity, kFgxGlowIntensityDefault},
      {e.glowComposite, kFgxGlowCompositeDefault}, {e.glowThreshold, kFgxGlowThresholdDefault},
      {e.flareBlend, kFgxFlareBlendDefault},       {e.flareIntensity, kFgxFlareIntensityDefault},
      {e.flareThreshold, kFgxFlareThresholdDefault}, {e.reservedFloat, kFgxReservedFloatDefault},
      {e.tintColorA.r, kFgxTintAR},                {e.tintColorA.a, kFgxTintAA},
      {e.tintColorB.g, kFgxTintBG},                {e.tintColorC.b, kFgxTintCB},
      {e.tintColorD.r, kFgxTintDR},                {e.tintColorD.g, kFgxTintDG},
      {e.tintColorD.a, kFgxTintDA}};
  for (const auto& [value, slot] : floats) EXPECT_EQ(value, K(slot)) << slot;
  EXPECT_EQ(e.tintColorD.b.get(), 0.0f);
  // Negative zero compares equal to 0.0f, so the line above would accept it. The sign bit is what
  // tells the two apart.
  EXPECT_FALSE(std::signbit(e.tintColorD.b.get()));
}

// --- The check ---

TEST_F(FlareGlowExtendedTest, WithEveryMaterialLiveTheCheckMakesEightTruthTestsAndNothingElse) {
  // A live material stays, whatever shader its field names now.
  const uint32_t kept = M(effect_->materialB);
  // The field of B now names a different shader from the one its live material was made from. The
  // check must not remake the material on that account, which the comparison with the kept address
  // proves.
  effect_->shaderB = gref<Object>(Shader("Tests/FgxOther")->wrapper);
  scripting::StartStubCallRecord();
  script().Call(fn::FlareGlowEffectExtended_Start, effect_);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  std::vector<uint32_t> tested;
  for (const scripting::StubCall& c : calls) {
    // This runs for the whole record, so a log, a constructor or a set_enabled call would fail
    // here as well as an unexpected lookup.
    EXPECT_EQ(c.symbol, "UnityEngine.Object::op_Implicit");
    tested.push_back(c.arguments[0].word());
  }
  // The addresses are compared in order, B to H and then A. A check that stopped early or tested a
  // pair twice would give a list of another length.
  std::vector<uint32_t> expected;
  for (auto [shader, material] : Pairs(*effect_)) expected.push_back(M(*material));
  EXPECT_EQ(tested, expected);
  EXPECT_EQ(M(effect_->materialB), kept);
  EXPECT_TRUE(Enabled(effect_.address));
}

TEST_F(FlareGlowExtendedTest, TheFirstMissingMaterialIsToldOnceAndSwitchesTheEffectOff) {
  // The pair left without its material (0 B ... 6 H, 7 A), with a later one missing too.
  for (const size_t missing : {size_t{0}, size_t{2}, size_t{7}}) {
    // For 0 and 2 the last pair, A, is emptied too, so two materials are missing but one message
    // is still expected. For 7 the missing one is itself the last, so there is no later pair to
    // empty.
    SCOPED_TRACE(missing);
    const gref<FlareGlowEffectExtended> effect = AddBehaviourOf<FlareGlowEffectExtended>(
        MakeObject("Check" + std::to_string(missing)), "FlareGlowEffectExtended");
    GiveShadersAndMaterials(effect);
    auto pairs = Pairs(*effect);
    *pairs[missing].second = gref<Object>(0u);
    if (missing + 1 < pairs.size()) *pairs.back().second = gref<Object>(0u);
    std::vector<uint32_t> before;
    for (auto [shader, material] : pairs) before.push_back(M(*material));
    scripting::StartStubCallRecord();
    script().Call(fn::FlareGlowEffectExtended_Start, effect);
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
    // The record is cut at the call that switches the effect off, so that the counts below cover
    // the check alone and not what follows from disabling the behaviour.
    const auto until_off = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
      return c.symbol == "UnityEngine.Behaviour::set_enabled";
    });
    // Without a set_enabled call the cut would silently take in the whole record, so the test
    // stops here.
    ASSERT_NE(until_off, calls.end());
    const std::vector<scripting::StubCall> check(calls.begin(), until_off);
    // The check ends at the first missing material, having tested it and those before it. With D
    // missing (index 2) that is B, C and D, three truth tests.
    EXPECT_EQ(CallsTo(check, "UnityEngine.Object::op_Implicit"), missing + 1);
    const std::vector<std::string> messages = Messages(check);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("log: " + SlotText(kSebShaderIntro) + "UnityEngine.Shader"),
              std::string::npos)
        << messages[0];
    // The whole record is searched here, not just the part before the switch-off, so a material
    // made afterwards would be found too.
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Material::.ctor(Shader)"), 0u);
    EXPECT_FALSE(Enabled(effect.address));
    std::vector<uint32_t> after;
    for (auto [shader, material] : Pairs(*effect)) after.push_back(M(*material));
    EXPECT_EQ(after, before) << "nothing made, the live ones kept";
  }
}

TEST_F(FlareGlowExtendedTest, GivenShadersOnlyTheStartSwitchesTheEffectOffWithOneNotice) {
  // All eight are missing, yet one message is expected, because the check gives up at B and never
  // reaches the others.
  for (auto [shader, material] : Pairs(*effect_)) *material = gref<Object>(0u);
  scripting::StartStubCallRecord();
  script().Call(fn::FlareGlowEffectExtended_Start, effect_);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  const std::vector<std::string> messages = Messages(calls);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("log: " + SlotText(kSebShaderIntro) + "UnityEngine.Shader"),
            std::string::npos)
      << messages[0];
  EXPECT_FALSE(Enabled(effect_.address));
  EXPECT_EQ(M(effect_->materialB), 0u);
}

// An effect whose notice accepts every shader: the check makes each missing material, hidden.
TEST_F(FlareGlowExtendedTest, ANoticeThatAcceptsMakesTheMissingMaterialsInTheCheckOrder) {
  managed::ClassDesc desc;
  desc.name = "Tests.AcceptingFlareGlow";
  desc.base_name = "FlareGlowEffectExtended";
  // The derived class adds no fields, so its instances have the size of the base and can be used
  // through the same C++ struct.
  desc.instance_size = sizeof(FlareGlowEffectExtended);
  std::vector<uint32_t> asked;
  // The double takes over the virtual slot of the notice, so the library's own check calls it. It
  // captures the local list by reference and may therefore be called only while this test body
  // runs.
  desc.virtuals.push_back(
      {"ShaderNotice",
       script().AddTypedDouble<bool(uint32_t, uint32_t)>([&](uint32_t, uint32_t shader) {
         asked.push_back(shader);
         return true;
       }),
       true, kSlotSebShaderNotice});
  ASSERT_NE(managed::RegisterClass(desc), 0u);
  const gref<FlareGlowEffectExtended> effect = AddBehaviourOf<FlareGlowEffectExtended>(
      MakeObject("Accepting"), "Tests.AcceptingFlareGlow");
  GiveShadersAndMaterials(effect);
  // A is emptied before D on purpose: the notices must still come for D and then A, which shows
  // that the order is that of the check.
  effect->materialA = gref<Object>(0u);
  effect->materialD = gref<Object>(0u);
  const uint32_t live_b = M(effect->materialB);
  script().Call(fn::FlareGlowEffectExtended_CheckResources, effect);
  // The notice receives the shader of the missing material. Two entries also mean that the six
  // live pairs were not asked about.
  EXPECT_EQ(asked, (std::vector<uint32_t>{M(effect->shaderD), M(effect->shaderA)}));
  for (const bref<Object>* made : {&effect->materialD, &effect->materialA}) {
    const engine::Material* m = MaterialOf(M(*made));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->hide_flags, kSebOwnMaterialHideFlags);
  }
  // A has the last number of the eight, 7, and D has 2, so the names prove that both materials
  // were made from the shader of their own pair.
  EXPECT_EQ(MaterialOf(M(effect->materialA))->shader, "Tests/Fgx7");
  EXPECT_EQ(MaterialOf(M(effect->materialD))->shader, "Tests/Fgx2");
  EXPECT_EQ(M(effect->materialB), live_b);
  EXPECT_TRUE(Enabled(effect.address));
}

// --- The mesh draws of the selected objects ---

class FlareGlowSelectionTest : public FlareGlowExtendedTest {
 protected:
  // An object of the tag at x, with a mesh filter holding a one-vertex mesh unless told not to.
  engine::GameObject* Selected(const char* tag, float x, bool with_filter = true) {
    engine::GameObject* go = MakeObject(std::string("Selected ") + tag);
    go->tag = tag;
    go->transform->local_position = {x, 0, 0};
    if (with_filter) {
      engine::MeshFilter* filter = engine::AddMeshFilter(eng(), go);
      const uint32_t mesh = managed::NewObject(managed::FindClass("UnityEngine.Mesh"));
      // The single vertex at (0, 1, 0) makes the matrix visible: an object at x = 5 should draw it
      // at (5, 1, 0), so x tells which object was drawn and y stays 1.
      render().AdoptMesh(mesh)->vertices = {{0, 1, 0}};
      filter->mesh = mesh;
    }
    return go;
  }
  std::vector<scripting::StubCall> Submit() {
    // If the call throws, the stop below is not reached and the record stays open. A test that
    // expects an exception has to stop it itself.
    scripting::StartStubCallRecord();
    script().Call(fn::FlareGlowEffectExtended_SubmitSelectedMeshes, effect_);
    return scripting::StopStubCallRecord();
  }
  // The mesh draws the cameras' views record.
  std::vector<const engine::DrawRecord*> MeshDraws() {
    // Submit only queues the meshes, and they become draw records when the cameras render. The
    // pointers returned lead into the draw log, so they are to be read before another render.
    render().BeginFrame(1);
    render().Render();
    std::vector<const engine::DrawRecord*> out;
    for (const engine::DrawRecord& d : render().draw_log().draws) {
      if (d.call == "Graphics.DrawMesh") out.push_back(&d);
    }
    return out;
  }
};

TEST_F(FlareGlowSelectionTest, AnEmptyOrTheReservedKeyLooksNothingUp) {
  // This object has a mesh filter and really bears the reserved tag, so a lookup that did take
  // place would find it and queue a draw.
  Selected("Untagged", 0);
  for (const char* key : {"", "Untagged"}) {
    SCOPED_TRACE(key);
    effect_->selectionKey = gref<managed::String>(script().NewString(key));
    const std::vector<scripting::StubCall> calls = Submit();
    EXPECT_EQ(CallsTo(calls, "UnityEngine.GameObject::FindGameObjectsWithTag"), 0u);
    EXPECT_EQ(render().queued_mesh_draws(), 0u);
  }
  // A null reference is a different case from the empty string, and it must get through Submit
  // without an exception.
  effect_->selectionKey = gref<managed::String>(0u);
  Submit();
  EXPECT_EQ(render().queued_mesh_draws(), 0u) << "no key at all";
}

TEST_F(FlareGlowSelectionTest, EveryObjectOfTheTagWithAMeshFilterIsDrawnForTheEffectsCamera) {
  effect_->selectionKey = gref<managed::String>(script().NewString("Glowing"));
  // The lookup takes place once even though nothing bears the tag yet. The empty array it gives
  // leads to no draws and no error.
  EXPECT_EQ(CallsTo(Submit(), "UnityEngine.GameObject::FindGameObjectsWithTag"), 1u);
  EXPECT_TRUE(MeshDraws().empty()) << "no object of the tag: an empty array";

  // The object without a filter stands between two that have one, which shows that it is skipped
  // and does not end the loop. The distinct x values, 2, 5 and 7, identify whatever is drawn.
  Selected("Glowing", 2);
  Selected("Glowing", 0, false);  // skipped without a word
  Selected("Glowing", 5);
  Selected("Other", 7);
  // A second camera renders as well, so a mesh submitted for all cameras would show up as
  // additional draws.
  engine::Camera* other = render().AddCamera(MakeObject("Other Camera"));
  const std::vector<scripting::StubCall> calls = Submit();
  EXPECT_EQ(Messages(calls).size(), 0u);
  std::vector<std::string> order;
  for (const scripting::StubCall& c : calls) {
    // The lookup and the string calls are left out, so the list holds just the work done per
    // object. The text up to the first dot is cut off, turning
    // "UnityEngine.GameObject::get_transform" into "GameObject::get_transform".
    if (c.symbol != "UnityEngine.GameObject::FindGameObjectsWithTag" &&
        c.symbol.rfind("System.String", 0) != 0) {
      order.push_back(c.symbol.substr(c.symbol.find('.') + 1));
    }
  }
  // The filter is fetched twice, once for the truth test and again for its mesh. The order is
  // pinned, so keeping the first result in a local would change this list.
  const std::vector<std::string> one = {
      "GameObject::GetComponent(Type)",   "Object::op_Implicit",
      "GameObject::GetComponent(Type)",   "MeshFilter::get_mesh",
      "GameObject::get_transform",        "Transform::get_localToWorldMatrix",
      "Component::get_camera",            "Graphics::DrawMesh(Mesh,Matrix4x4,Material,int,Camera)"};
  std::vector<std::string> expected = one;
  // For the object without a filter the work ends after the truth test, two calls instead of
  // eight.
  expected.insert(expected.end(), {"GameObject::GetComponent(Type)", "Object::op_Implicit"});
  expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(order, expected);

  const auto draws = MeshDraws();
  ASSERT_EQ(draws.size(), 2u);
  std::vector<float> xs;
  for (const engine::DrawRecord* d : draws) {
    EXPECT_EQ(d->camera, camera_->wrapper) << "this effect's camera only";
    EXPECT_NE(d->camera, other->wrapper);
    EXPECT_EQ(d->material.material, M(effect_->materialA));
    ASSERT_EQ(d->vertices.size(), 1u);
    EXPECT_EQ(d->vertices[0].y, 1.0f);
    xs.push_back(d->vertices[0].x);
  }
  // The order of the draws is not part of what is checked, so the positions are sorted before the
  // comparison.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{2, 5})) << "each through its own object's matrix";
}

TEST_F(FlareGlowSelectionTest, AComponentOfTheFiltersTypeThatIsNoFilterIsAnInvalidCast) {
  effect_->selectionKey = gref<managed::String>(script().NewString("Glowing"));
  Selected("Glowing", 1);
  // The camera's wrapper is a live component, so it passes the truth test and the code goes on to
  // the cast. A null here would just be skipped like a missing filter.
  const uint32_t not_a_filter = camera_->wrapper;
  script().BindStub(stub::GameObject_GetComponent,
                    [&](uint32_t, managed::ClassHandle) { return not_a_filter; });
  try {
    Submit();
    ADD_FAILURE() << "no exception";
  } catch (const managed::ManagedException& e) {
    // The exception left Submit before its own stop, so the record is closed here.
    scripting::StopStubCallRecord();
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kInvalidCast);
  }
  EXPECT_EQ(render().queued_mesh_draws(), 0u);
}

// --- The render ---

struct CountCase {
  // The draws are the total blits of one render. The last field is the glow count the effect holds
  // afterwards, because the render writes its lower limit of 1 back into the field: -1 becomes 1,
  // while 3 stays 3.
  const char* name;
  int32_t glow_iterations;
  bool flare;
  int32_t mode, flare_iterations;
  size_t draws;
  int32_t glow_after;
};

class FlareGlowExtendedCounts : public FlareGlowExtendedTest,
                                public testing::WithParamInterface<CountCase> {};

TEST_P(FlareGlowExtendedCounts, DrawsOverTheIterationsAndTheModes) {
  const CountCase& c = GetParam();
  effect_->glowIterations = c.glow_iterations;
  effect_->flareEnabled = c.flare;
  effect_->flareMode = c.mode;
  effect_->flareIterations = c.flare_iterations;
  EXPECT_EQ(Render().size(), c.draws);
  EXPECT_EQ(effect_->glowIterations.get(), c.glow_after);
  EXPECT_EQ(effect_->flareMode.get(), c.mode);
  // A negative flare count is left as it is and simply gives no turn of the loop, unlike the glow
  // count, which is raised and stored.
  EXPECT_EQ(effect_->flareIterations.get(), c.flare_iterations) << "not clamped";
  EXPECT_EQ(Released(calls_, names_), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_TRUE(render().TakenTemporaries().empty());
  // The destination gets the copy of the source and the final draw, nothing else.
  std::vector<std::string> into_screen;
  for (const std::string& b : NamedBlits(names_)) {
    // The last character of a blit names where it goes, so this picks the draws into the
    // destination whatever their pass and source.
    if (b.back() == 'T') into_screen.push_back(b);
  }
  EXPECT_EQ(into_screen, (std::vector<std::string>{"-1:S>T", "-1:B>T"}));
  EXPECT_EQ(Blits().back()->material.material, M(effect_->materialE));
  EXPECT_EQ(Float(Blits().back(), kFxCompositeWeightName), effect_->glowComposite.get());
}

// The glow part costs 6 + 2n draws for n iterations, so 1 gives 8 and 3 gives 12. Mode 0 adds a
// fixed 6 and ignores the flare count. Mode 1 adds 4 + 2m for m flare iterations, and mode 2 adds
// 6 + 2m because of its stage and tint draws: with m = 4 they come to 8 + 12 = 20 and 8 + 14 = 22.
// A count of 0 or -2 adds no loop draws.
INSTANTIATE_TEST_SUITE_P(
    , FlareGlowExtendedCounts,
    testing::Values(CountCase{"GlowMinusOneRunsOne", -1, false, 0, 4, 8, 1},
                    CountCase{"GlowZeroRunsOne", 0, false, 0, 4, 8, 1},
                    CountCase{"GlowThree", 3, false, 0, 4, 12, 3},
                    CountCase{"ModeZero", 1, true, 0, 4, 8 + 6, 1},
                    CountCase{"ModeOneFour", 1, true, 1, 4, 8 + 4 + 8, 1},
                    CountCase{"ModeOneNone", 1, true, 1, 0, 8 + 4, 1},
                    CountCase{"ModeOneMinusTwo", 1, true, 1, -2, 8 + 4, 1},
                    CountCase{"ModeTwoFour", 1, true, 2, 4, 8 + 6 + 8, 1},
                    CountCase{"ModeMinusOneNone", 1, true, -1, 0, 8 + 6, 1},
                    CountCase{"FlareOffSkipsModeOne", 2, false, 1, 4, 10, 2}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(FlareGlowExtendedTest, TheGlowAndTheModeZeroFlareFromTheBlurredGlow) {
  effect_->glowIterations = 1;
  effect_->flareMode = 0;
  // A copy, B glow, C bright, D scratch.
  EXPECT_EQ(Render(), (std::vector<std::string>{"-1:S>A", "-1:A>B", "-1:B>C", "-1:C>B",
                                                "-1:B>D", "-1:D>B", "-1:S>T", "-1:B>D", "-1:D>C",
                                                "-1:C>D", "-1:D>C", "-1:C>D", "-1:D>B",
                                                "-1:B>T"}));
  EXPECT_EQ(Named("A")->width, 320u);
  EXPECT_EQ(Named("B")->width, 160u);
  EXPECT_EQ(Named("C")->height, 120u);
  EXPECT_EQ(Named("D")->width, 80u);
  EXPECT_EQ(Named("D")->height, 60u);
  // Indices used below: 0 and 1 scale down, 2 is the threshold, 3 the copy back, 4 and 5 the glow
  // blur, 6 the source to the screen, 7 the flare threshold, 8 and 9 its blur, 10 the stage, 11
  // the tint, 12 the composite and 13 the final draw.
  const auto blits = Blits();
  const FlareGlowEffectExtended& e = *effect_;
  // The glow threshold.
  EXPECT_EQ(blits[2]->material.material, M(e.materialH));
  // The vector carries the threshold in x and a scale in y, numerator / (base - threshold), which
  // grows as the threshold nears the base.
  const engine::Vec4 t = Vector(blits[2], kFxThresholdParamsName);
  EXPECT_EQ(t.x, e.glowThreshold.get());
  EXPECT_FLOAT_EQ(t.y, K(kFgxGlowThresholdNumerator) /
                           (K(kFgxGlowThresholdBase) - e.glowThreshold.get()));
  EXPECT_EQ(t.z + t.w, 0.0f);
  EXPECT_EQ(Float(blits[2], kFxThresholdWeightName), e.glowIntensity.get());
  EXPECT_EQ(blits[3]->material.material, 0u) << "the copy back";
  // The glow blur, over the glow image's size.
  const engine::Vec4 v = Vector(blits[4], kFxOffsetsName);
  const engine::Vec4 h = Vector(blits[5], kFxOffsetsName);
  EXPECT_EQ(blits[4]->material.material, M(e.materialD));
  // The vertical blur divides by the glow image's height of 120 and the horizontal one by its
  // width of 160, although the scratch image between them is 80 by 60.
  EXPECT_FLOAT_EQ(v.y, e.blurSpread.get() * K(kFgxGlowVerticalScale) / 120.0f);
  EXPECT_FLOAT_EQ(h.x, e.blurSpread.get() * K(kFgxGlowHorizontalScale) / 160.0f);
  EXPECT_EQ(v.x + v.z + v.w + h.y + h.z + h.w, 0.0f);
  // Mode 0: the flare threshold, its blur still measured on the glow image, stage, tint, composite.
  const engine::Vec4 ft = Vector(blits[7], kFxThresholdParamsName);
  EXPECT_EQ(ft.x, e.flareThreshold.get());
  EXPECT_FLOAT_EQ(ft.y, K(kFgxMode0ThresholdNumerator) /
                            (K(kFgxMode0ThresholdBase) - e.flareThreshold.get()));
  EXPECT_EQ(Float(blits[7], kFxThresholdWeightName), 0.0f);
  // This draw reads D, which is 60 high. Dividing by that height instead of 120 would double the
  // offset.
  EXPECT_FLOAT_EQ(Vector(blits[8], kFxOffsetsName).y,
                  e.blurSpread.get() * K(kFgxMode0VerticalScale) / 120.0f);
  EXPECT_FLOAT_EQ(Vector(blits[9], kFxOffsetsName).x,
                  e.blurSpread.get() * K(kFgxMode0HorizontalScale) / 160.0f);
  EXPECT_EQ(blits[10]->material.material, M(e.materialC));
  EXPECT_EQ(Float(blits[10], kFxStageWeightName), K(kFgxMode0StageWeight));
  const engine::DrawRecord* tint = blits[11];
  EXPECT_EQ(tint->material.material, M(e.materialB));
  const float i = e.flareIntensity.get();
  EXPECT_EQ(Vector(tint, kFgxTint0Name), (engine::Vec4{0, 0, 0, 0}));
  // Mode 0 multiplies the colours by the intensity alone. The other modes that tint multiply by
  // the colour's alpha as well, so the two paths cannot share one formula.
  EXPECT_FLOAT_EQ(Vector(tint, kFxTint1Name).x, e.tintColorA.r.get() * i) << "no alpha factor";
  EXPECT_FLOAT_EQ(Vector(tint, kFxTint2Name).y, e.tintColorB.g.get() * i);
  EXPECT_FLOAT_EQ(Vector(tint, kFxTint3Name).w, e.tintColorC.a.get() * i);
  EXPECT_FLOAT_EQ(Vector(tint, kFxTint4Name).x, e.tintColorD.r.get() * i);
  EXPECT_EQ(blits[12]->material.material, M(e.materialE));
  EXPECT_EQ(Float(blits[12], kFxCompositeWeightName), K(kFgxMode0CompositeWeight));
}

TEST_F(FlareGlowExtendedTest, ModeOneAndTheDefaultStageStartFromTheThresholdResult) {
  effect_->glowIterations = 1;
  effect_->flareIterations = 1;
  // An alpha of one half makes the alpha factor visible: without it the expected tint below would
  // come out twice as large.
  effect_->tintColorB.a = 0.5f;
  const std::vector<std::string> glow = {"-1:S>A", "-1:A>B", "-1:B>C", "-1:C>B",
                                         "-1:B>D", "-1:D>B", "-1:S>T"};
  // The flare starts from C, which still holds the unblurred threshold result: the copy back only
  // read it, and the glow blur moved between B and D. Mode 0 starts from B, the blurred glow,
  // instead.
  const std::vector<std::string> flare = {"-1:C>D", "-1:D>C", "-1:C>D", "-1:D>C", "-1:C>D"};
  // What differs between the two modes: the constants, the blits after the five they share, and
  // the weight of the composite.
  struct Stage {
    int32_t mode;
    uint32_t numerator, base, scale_f, scale_g, first, second;
    std::vector<std::string> rest;
    uint32_t composite;
  };
  for (const Stage& s :
       {Stage{1, kFgxMode1ThresholdNumerator, kFgxMode1ThresholdBase, kFgxMode1ScaleF,
              kFgxMode1ScaleG, kFgxMode1LoopFirstScale, kFgxMode1LoopSecondScale,
              {"-1:D>B", "-1:B>T"}, kFgxMode1CompositeWeight},
        Stage{2, kFgxDefaultThresholdNumerator, kFgxDefaultThresholdBase, kFgxDefaultScaleF,
              kFgxDefaultScaleG, kFgxDefaultLoopFirstScale, kFgxDefaultLoopSecondScale,
              {"-1:D>C", "-1:C>D", "-1:D>B", "-1:B>T"}, kFgxDefaultCompositeWeight}}) {
    SCOPED_TRACE(s.mode);
    effect_->flareMode = s.mode;
    std::vector<std::string> expected = glow;
    expected.insert(expected.end(), flare.begin(), flare.end());
    expected.insert(expected.end(), s.rest.begin(), s.rest.end());
    EXPECT_EQ(Render(), expected);
    const auto blits = Blits();
    const FlareGlowEffectExtended& e = *effect_;
    const float spread = e.blurSpread.get();
    EXPECT_FLOAT_EQ(Vector(blits[7], kFxThresholdParamsName).y,
                    K(s.numerator) / (K(s.base) - e.flareThreshold.get()));
    const engine::DrawRecord* fd = blits[8];
    EXPECT_EQ(fd->material.material, M(e.materialF));
    EXPECT_FLOAT_EQ(Vector(fd, kFxOffsetsName).y, spread * K(s.scale_f) / 120.0f);
    // Besides its source D, this draw gets the glow image as a second texture, so B must not be
    // overwritten before it.
    EXPECT_EQ(fd->material.textures.at(SlotText(kFgxGlowImageName)), Named("B")->wrapper);
    const Colour& a = e.tintColorA;
    // The tint of this draw does carry the alpha factor: green times alpha times intensity.
    EXPECT_FLOAT_EQ(Vector(fd, kFxTintVectorName).y,
                    a.g.get() * a.a.get() * e.flareIntensity.get());
    const engine::DrawRecord* g = blits[9];
    EXPECT_EQ(g->material.material, M(e.materialG));
    EXPECT_FLOAT_EQ(Vector(g, kFxOffsetsName).x, spread * K(s.scale_g) / 160.0f);
    EXPECT_EQ(Float(g, kFxBlendWeightName), e.flareBlend.get());
    // The loop: both offsets horizontal, over the glow image's width (not the scratch's 80).
    EXPECT_FLOAT_EQ(Vector(blits[10], kFxOffsetsName).x, spread * K(s.first) / 160.0f);
    EXPECT_FLOAT_EQ(Vector(blits[11], kFxOffsetsName).x, spread * K(s.second) / 160.0f);
    EXPECT_EQ(Vector(blits[11], kFxOffsetsName).y, 0.0f);
    // The composite stands just before the final draw in both modes, at index 12 of 14 blits in
    // mode 1 and at 14 of 16 in mode 2, so it is counted from the end.
    const engine::DrawRecord* composite = blits[blits.size() - 2];
    EXPECT_EQ(Float(composite, kFxCompositeWeightName), K(s.composite));
    // Mode 1 has no stage or tint draw, and its index 12 is already the composite.
    if (s.mode != 1) {
      EXPECT_EQ(Float(blits[12], kFxStageWeightName), K(kFgxDefaultStageWeight));
      const engine::DrawRecord* tint = blits[13];
      const float i = e.flareIntensity.get();
      EXPECT_FLOAT_EQ(Vector(tint, kFxTint2Name).x, e.tintColorB.r.get() * 0.5f * i)
          << "times its own alpha";
      // The alpha component is multiplied by alpha like the rest, so alpha enters squared.
      EXPECT_FLOAT_EQ(Vector(tint, kFxTint4Name).w,
                      e.tintColorD.a.get() * e.tintColorD.a.get() * i);
      EXPECT_EQ(Vector(tint, kFgxTint0Name), (engine::Vec4{0, 0, 0, 0}));
    }
  }
}

TEST_F(FlareGlowExtendedTest, SizesAreTruncatedAndBelowOneGoesThroughAsZero) {
  effect_->flareEnabled = false;
  Render(1279, 3);
  // A quarter of 1279 is 319.75 and half of it 639.5, and both lose their fraction. The height of
  // 3 gives 1.5, 0.75 and 0.375, hence 1 for A and 0 for B and D.
  EXPECT_EQ(Named("B")->width, 319u) << "319.75";
  EXPECT_EQ(Named("A")->width, 639u);
  EXPECT_EQ(Named("A")->height, 1u);
  EXPECT_EQ(Named("B")->height, 0u) << "no clamp to 1";
  EXPECT_EQ(Named("D")->height, 0u);
  EXPECT_TRUE(render().TakenTemporaries().empty());
  Render(1023, 480);
  EXPECT_EQ(Named("A")->width, 511u);
  EXPECT_EQ(Named("B")->width, 255u);
  EXPECT_EQ(Named("D")->width, 127u);
}

TEST_F(FlareGlowExtendedTest, ZeroSpreadGivesZeroOffsetsAndEveryBlurStillRuns) {
  effect_->blurSpread = 0.0f;
  effect_->flareMode = 2;
  effect_->glowIterations = 1;
  effect_->flareIterations = 1;
  const std::vector<std::string> blits = Render();
  // Eight draws for one glow iteration, six fixed ones for mode 2 and two for one flare iteration
  // make 16, the same as with a spread above zero. The effect takes no shortcut when there is
  // nothing to blur.
  EXPECT_EQ(blits.size(), 8u + 6u + 2u);
  for (const engine::DrawRecord* d : Blits()) {
    // Plain copies and draws such as the threshold set no offsets, so the vector is looked up with
    // find and skipped where it is absent.
    const auto it = d->material.vectors.find(SlotText(kFxOffsetsName));
    if (it != d->material.vectors.end()) {
      EXPECT_EQ(it->second.x + it->second.y, 0.0f);
    }
  }
}

}  // namespace
}  // namespace firstpass_test
