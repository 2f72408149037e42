// ScreenEffectBase on the engine: the material decision over the material, its shader, the
// shader's presence and support and the new material's life; the support check's questions; the
// shader notice; the default check through the object's own slot; and the edge strips.
#include <cmath>

#include "screen_effect_fixture.h"
#include "screen_effect_stubs.h"

namespace firstpass_test {
namespace {

// Calls the ScreenEffectBase operations through the script layer on a live engine and checks the
// value returned, the engine calls made and the enabled state left on the effect. The fixture puts
// one effect on the camera object, and the case tables drive it through parameterized tests. Most
// tests bracket the operation with a start and a stop of the stub call record, so only its own
// calls are compared, while the edge strips are read from the renderer's draw log. Expected
// messages are built from string slots, so no message text is repeated here.
class ScreenEffectBaseTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test
    // AddEffect could run with no camera object.
    if (HasFatalFailure()) return;
    effect_ = AddEffect("ScreenEffectBase");
    // Zero is the null object; a fatal failure here keeps the test body from running on it.
    ASSERT_NE(effect_, 0u);
  }
  std::string MissingText() { return "log: " + SlotText(kSebMissingShader) + "ScreenEffectBase"; }
  // The prefix is the one Messages gives a LogWarning call, so the right text at the wrong log
  // level also fails.
  std::string DisabledText() {
    return "warning: " + SlotText(kSebDisabledIntro) + "ScreenEffectBase" +
           SlotText(kSebDisabledEnd);
  }
  // The end slot tells the two messages apart: kSebShaderUnsupported closes the warning,
  // kSebShaderNoticeEnd the plain notice. The shader text is the class name for an existing shader
  // and the text of kSebNoneText for null.
  std::string ShaderText(const std::string& kind, const std::string& shader_text, uint32_t end) {
    return kind + ": " + SlotText(kSebShaderIntro) + shader_text + SlotText(kSebShaderOn) +
           "ScreenEffectBase" + SlotText(end);
  }

  // Wrapper address of the effect under test. Loops reuse the same object, so those that expect it
  // to be enabled must switch it on again each round.
  uint32_t effect_ = 0;
};

// The material operations over what the effect holds and what the engine gives.
struct MaterialCase {
  // Becomes part of the test's name through the generator at the end of the table, so it must be
  // unique and hold only letters and digits.
  const char* name;
  // False passes 0 as the material.
  bool material_live;    // the material passed in is alive
  // Read only when material_live is true.
  bool same_shader;      // and uses the shader asked for
  bool shader_present;
  bool supported;
  // False swaps the material constructor for an empty stub.
  bool new_material_live;  // the material the engine makes comes alive
  // What comes back: "kept", "new" or "none"; the messages (by kind); the effect still enabled.
  const char* result;
  // Words the test turns into full texts: missing, disabled or unsupported. Their order is the
  // order in which the messages must be written.
  std::vector<std::string> loud_messages;
  bool loud_enabled;
  std::vector<std::string> quiet_messages;
  bool quiet_enabled;
};

class MaterialForShaderTest : public ScreenEffectBaseTest,
                              public testing::WithParamInterface<MaterialCase> {};

// Each row runs twice on the same effect, first through the loud operation and then through the
// quiet one; the result must agree, only messages and the enabled flag may differ.
TEST_P(MaterialForShaderTest, ResultMessagesAndEnabledFlag) {
  const MaterialCase& c = GetParam();
  for (const bool loud : {true, false}) {
    SCOPED_TRACE(loud ? "MaterialForShader" : "MaterialForShaderQuiet");
    // The loud round can leave the effect switched off. In the Unsupported row it does, while the
    // quiet round must end enabled, which it could not show without this reset.
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(effect_), true,
                             &script().ctx());
    // Two passes, against one for the other shader, so the pass count of a new material shows
    // which shader it was made from.
    engine::Shader* wanted = Shader(loud ? "Tests/Wanted" : "Tests/WantedQuiet", 2);
    wanted->supported = c.supported;
    engine::Shader* other = Shader("Tests/Other");
    const uint32_t shader = c.shader_present ? wanted->wrapper : 0u;
    uint32_t material = 0;
    if (c.material_live) {
      // The wrapper is only allocated here; adopting it is what ties it to an engine material, so
      // it counts as alive.
      const uint32_t wrapper = managed::NewObject(managed::FindClass("UnityEngine.Material"));
      engine::Material* m = render().AdoptMaterial(wrapper, c.same_shader ? wanted : other);
      // A marker read back after the call, to show that a material passed in is neither rebuilt
      // nor altered, even when it is turned down.
      m->floats["_Kept"] = 1.0f;
      material = wrapper;
    }
    // Bound before the call and left in place, since the quiet round of the same row needs the
    // same condition.
    if (!c.new_material_live) {
      // The engine's constructor leaves the wrapper without a record.
      script().BindStub(stub::Material_ctorShader, [](uint32_t, uint32_t) {});
    }
    scripting::StartStubCallRecord();
    const uint32_t got = script().Call<uint32_t>(
        loud ? fn::ScreenEffectBase_MaterialForShader : fn::ScreenEffectBase_MaterialForShaderQuiet,
        effect_, shader, material);
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();

    const std::string result = c.result;
    if (result == "kept") {
      EXPECT_EQ(got, material);
    } else if (result == "new") {
      // Fatal, because the record looked up from this address is dereferenced below.
      ASSERT_NE(got, 0u);
      EXPECT_NE(got, material);
      const engine::Material* made = MaterialOf(got);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->shader, wanted->name);
      EXPECT_EQ(made->pass_count, 2) << "the shader's passes";
      // Only a material made by the operation carries these flags; the one passed in must still
      // have 0, as checked below.
      EXPECT_EQ(made->hide_flags, kSebMaterialHideFlags);
    } else {
      EXPECT_EQ(got, 0u);
    }
    if (c.material_live) {
      EXPECT_EQ(MaterialOf(material)->floats.at("_Kept"), 1.0f) << "the old material untouched";
      EXPECT_EQ(MaterialOf(material)->hide_flags, 0);
    }
    std::vector<std::string> expected;
    // For the Unsupported row the loud round expects the disabled text and then the unsupported
    // text, and the quiet round expects an empty list.
    for (const std::string& kind : loud ? c.loud_messages : c.quiet_messages) {
      if (kind == "missing") expected.push_back(MissingText());
      if (kind == "disabled") expected.push_back(DisabledText());
      if (kind == "unsupported") {
        expected.push_back(ShaderText("warning", "UnityEngine.Shader", kSebShaderUnsupported));
      }
    }
    EXPECT_EQ(Messages(calls), expected);
    EXPECT_EQ(Enabled(effect_), loud ? c.loud_enabled : c.quiet_enabled);
    if (result == "kept") {
      // The kept answer comes before any support question, which is why KeptEvenUnsupported
      // returns its material and stays enabled although its shader is unsupported.
      EXPECT_EQ(CallsTo(calls, "UnityEngine.Shader::get_isSupported"), 0u)
          << "nothing else is asked of a kept material";
    }
  }
}

// The flags stand in field order: material alive, same shader, shader present, supported, new
// material alive. Unsupported is thus false, false, true, false, true and gives none: loudly with
// two warnings and the effect off, quietly with no message and the effect on. NewMaterialNotAlive
// also gives none, but neither operation writes a message or disables the effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialForShaderTest,
    testing::Values(
        MaterialCase{"KeptSupported", true, true, true, true, true, "kept", {}, true, {}, true},
        MaterialCase{"KeptEvenUnsupported", true, true, true, false, true, "kept", {}, true, {},
                     true},
        MaterialCase{"OtherShaderGivesANewOne", true, false, true, true, true, "new", {}, true, {},
                     true},
        MaterialCase{"NoneGivesANewOne", false, false, true, true, true, "new", {}, true, {}, true},
        MaterialCase{"ShaderAndMaterialAbsent", false, false, false, true, true, "none",
                     {"missing"}, false, {"missing"}, true},
        MaterialCase{"ShaderAbsentMaterialOfAnother", true, false, false, true, true, "none",
                     {"missing"}, false, {"missing"}, true},
        MaterialCase{"Unsupported", false, false, true, false, true, "none",
                     {"disabled", "unsupported"}, false, {}, true},
        MaterialCase{"NewMaterialNotAlive", false, false, true, true, false, "none", {}, true, {},
                     true}),
    [](const testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

// The constructor is fetched by name and run on a bare allocated object. Exactly one recorded call
// means that it asks nothing else of the engine.
TEST_F(ScreenEffectBaseTest, TheConstructorRunsOnlyTheBehaviourBaseConstructor) {
  for (const char* effect_class : {"ScreenEffectBase", "ThreeFloatFilter"}) {
    SCOPED_TRACE(effect_class);
    const uint32_t effect = managed::NewObject(managed::FindClass(effect_class));
    scripting::StartStubCallRecord();
    script().Call(managed::MessageMethodOf(managed::FindClass(effect_class), ".ctor"), effect);
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].symbol, "UnityEngine.MonoBehaviour::.ctor");
    EXPECT_EQ(calls[0].arguments[0].word(), effect);
  }
}

// These constructors may make further engine calls, so the test fixes only that the base
// constructor comes first, on the same object, and runs once.
TEST_F(ScreenEffectBaseTest, EveryEffectsConstructorFirstRunsTheBehaviourBaseConstructor) {
  for (const char* effect_class :
       {"DepthThreeMaterialEffect", "DownsampleBlurEffect", "QuadSplatFocalBlur",
        "FrustumRayDepthEffect", "RadialBlurShafts", "FocalBlurSingleMaterial", "ScreenEffectDraw",
        "QuadMeshCache", "TriangleMeshCache", "MultiModeFilter", "BlurCompositeEffect",
        "DepthBlurComposite", "FlareGlowEffect", "CurveLookupGrading", "EmptyScriptA",
        "EmptyScriptB", "FlareGlowEffectExtended", "FocalBlurEffect"}) {
    SCOPED_TRACE(effect_class);
    const uint32_t effect = managed::NewObject(managed::FindClass(effect_class));
    scripting::StartStubCallRecord();
    script().Call(managed::MessageMethodOf(managed::FindClass(effect_class), ".ctor"), effect);
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].symbol, "UnityEngine.MonoBehaviour::.ctor");
    EXPECT_EQ(calls[0].arguments[0].word(), effect);
    // Counting over the whole record catches a constructor chain that reaches the base a second
    // time later on.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const scripting::StubCall& c) {
                              return c.symbol == "UnityEngine.MonoBehaviour::.ctor";
                            }),
              1);
  }
}

// The effect is deliberately not enabled again between rounds: the first call switches it off, and
// the second must still write the message.
TEST_F(ScreenEffectBaseTest, EachFailingCallWritesItsMessagesAgain) {
  for (int i = 0; i < 2; ++i) {
    scripting::StartStubCallRecord();
    script().Call<uint32_t>(fn::ScreenEffectBase_MaterialForShader, effect_, 0u, 0u);
    EXPECT_EQ(Messages(scripting::StopStubCallRecord()),
              (std::vector<std::string>{MissingText()}));
  }
}

// The support check over the platform's answers.
struct SupportCase {
  const char* name;
  // What the platform claims to support, copied into the renderer's capabilities in this same
  // order.
  bool image_effects, render_textures, depth_format;
  bool needs_depth;
  bool result;
  // The SystemInfo questions expected, in order, with the class prefix cut off as Symbols does.
  std::vector<std::string> asked;
};

class SupportCheckTest : public ScreenEffectBaseTest,
                         public testing::WithParamInterface<SupportCase> {};

// The returned value and the enabled flag must agree: a failed check disables the effect and
// writes one warning, a passed one writes nothing.
TEST_P(SupportCheckTest, AsksInOrderAndSwitchesOffAtTheFirstFailure) {
  const SupportCase& c = GetParam();
  render().capabilities() = {c.image_effects, c.render_textures, c.depth_format};
  scripting::StartStubCallRecord();
  // The flag goes in as the byte 2 rather than 1, so a check that compared with 1 instead of
  // testing for nonzero would skip the depth question and fail.
  const bool ok = script().Call<bool>(fn::ScreenEffectBase_SupportCheck, effect_,
                                      static_cast<uint8_t>(c.needs_depth ? 2 : 0));
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  EXPECT_EQ(ok, c.result);
  EXPECT_EQ(Symbols(calls, "UnityEngine.SystemInfo::"), c.asked);
  for (const scripting::StubCall& call : calls) {
    // The recorded symbol includes the parameter list, hence the search for a part of it.
    if (call.symbol.find("SupportsRenderTextureFormat") != std::string::npos) {
      EXPECT_EQ(call.arguments[0].word(), 1u) << "the depth format";
    }
  }
  EXPECT_EQ(Enabled(effect_), c.result);
  EXPECT_EQ(Messages(calls),
            c.result ? std::vector<std::string>{} : std::vector<std::string>{DisabledText()});
}

const std::vector<std::string> kAllThree = {"get_supportsImageEffects",
                                            "get_supportsRenderTextures",
                                            "SupportsRenderTextureFormat(RenderTextureFormat)"};
// Asking stops here either because depth is not needed or because render textures are missing.
const std::vector<std::string> kFirstTwo = {"get_supportsImageEffects",
                                            "get_supportsRenderTextures"};

// With image effects and render textures but no depth format, the check fails after three
// questions if depth is needed and passes after two if it is not. Without image effects it stops
// after the first, whatever the other answers would be.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupportCheckTest,
    testing::Values(SupportCase{"AllWithoutDepth", true, true, true, false, true, kFirstTwo},
                    SupportCase{"NoDepthFormatNotNeeded", true, true, false, false, true,
                                kFirstTwo},
                    SupportCase{"AllWithDepth", true, true, true, true, true, kAllThree},
                    SupportCase{"NoDepthFormat", true, true, false, true, false, kAllThree},
                    SupportCase{"NoRenderTextures", true, false, true, true, false, kFirstTwo},
                    SupportCase{"NoImageEffects", false, true, true, true, false,
                                {"get_supportsImageEffects"}}),
    [](const testing::TestParamInfo<SupportCase>& info) { return std::string(info.param.name); });

// The return value is false in every row, even for a supported shader. An absent shader counts as
// unsupported and disables the effect too.
TEST_F(ScreenEffectBaseTest, TheShaderNoticeIsFalseAndSwitchesOffOnlyForAnUnsupportedShader) {
  struct Row {
    const char* shader;  // "supported", "unsupported" or "absent"
    bool enabled;
  };
  for (const Row& row : {Row{"supported", true}, Row{"unsupported", false}, Row{"absent", false}}) {
    SCOPED_TRACE(row.shader);
    // The unsupported row leaves the effect off, so the next row would otherwise start from a
    // disabled one.
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(effect_), true,
                             &script().ctx());
    engine::Shader* s = Shader("Tests/Notice");
    s->supported = std::string(row.shader) == "supported";
    const uint32_t shader = std::string(row.shader) == "absent" ? 0u : s->wrapper;
    scripting::StartStubCallRecord();
    EXPECT_FALSE(script().Call<bool>(fn::ScreenEffectBase_ShaderNotice, effect_, shader));
    const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
    // The notice comes first, at plain log level; the warning about disabling follows only when
    // the effect is switched off.
    std::vector<std::string> expected = {ShaderText(
        "log", shader ? "UnityEngine.Shader" : SlotText(kSebNoneText), kSebShaderNoticeEnd)};
    if (!row.enabled) expected.push_back(DisabledText());
    EXPECT_EQ(Messages(calls), expected);
    EXPECT_EQ(Enabled(effect_), row.enabled);
  }
}

// A class derived at run time replaces the support check with a double, so the result tells
// whether the default check dispatches on the object's own class or calls the base directly.
TEST_F(ScreenEffectBaseTest, TheDefaultCheckGoesThroughTheObjectsOwnSupportCheckSlot) {
  // The double captures this list by reference, so it must outlive the calls made through the
  // probe.
  std::vector<uint32_t> flags;
  managed::ClassDesc desc;
  desc.name = "Tests.SupportProbe";
  desc.base_name = "ScreenEffectBase";
  // The probe adds no fields, so the base's size is enough.
  desc.instance_size = sizeof(ScreenEffectBase);
  desc.virtuals.push_back(
      {"SupportCheck",
       script().AddTypedDouble<bool(uint32_t, uint32_t)>([&](uint32_t, uint32_t flag) {
         flags.push_back(flag);
         return true;
       }),
       true, kSlotSebSupportCheck});
  // Must come before AddBehaviour, which looks the class up by name.
  const managed::ClassHandle probe = managed::RegisterClass(desc);
  const uint32_t effect = AddBehaviour(camera_object_, "Tests.SupportProbe");
  ASSERT_NE(probe, 0u);
  render().capabilities().image_effects = false;  // the base's check would say no
  EXPECT_TRUE(script().Call<bool>(fn::ScreenEffectBase_SupportCheckDefault, effect));
  // Exactly one call, with 0: the default check asks for no depth support.
  EXPECT_EQ(flags, (std::vector<uint32_t>{0u}));
  // The same entry point on a plain base object reaches the real check, which refuses because
  // image effects were turned off above.
  EXPECT_FALSE(script().Call<bool>(fn::ScreenEffectBase_SupportCheckDefault, effect_))
      << "the base's own slot";
}

// --- The edge strips ---

class EdgeQuadsTest : public ScreenEffectBaseTest {
 protected:
  // The pointers lead into the live draw log, so collect them after drawing and use them before
  // anything else is drawn.
  std::vector<const engine::DrawRecord*> Batches() const {
    std::vector<const engine::DrawRecord*> out;
    for (const engine::DrawRecord& d : engine_->render().draw_log().draws) {
      if (d.source == engine::DrawSource::kImmediate) out.push_back(&d);
    }
    return out;
  }
};

// Width and height differ, giving a strip 0.025 wide at the sides and 0.05 high at top and bottom,
// so swapped axes would show.
TEST_F(EdgeQuadsTest, EveryPassDrawsOneBatchOfFourStripsOneTexelWide) {
  engine::RenderTexture* target = render().CreateRenderTexture(40, 20, 0);
  engine::Material* m =
      render().AdoptMaterial(managed::NewObject(managed::FindClass("UnityEngine.Material")),
                             Shader("Tests/Edges", 3));
  script().Call(fn::ScreenEffectBase_DrawEdgeQuads, effect_, target->wrapper, m->wrapper);
  const auto batches = Batches();
  ASSERT_EQ(batches.size(), 3u);
  for (int pass = 0; pass < 3; ++pass) {
    const engine::DrawRecord& b = *batches[static_cast<size_t>(pass)];
    EXPECT_EQ(b.pass, pass);
    EXPECT_EQ(b.call, "GL.Quads");
    EXPECT_EQ(b.target.texture, target->wrapper) << "into the active target";
    // Four strips of four corners each, all in a single batch.
    ASSERT_EQ(b.vertices.size(), 16u);
    const float w = 1.0f / 40.0f, h = 1.0f / 20.0f;
    // Each strip starts at its lower left corner and goes round by the lower right. The right
    // strip spans x from 0.975 to 1 and the top one y from 0.95 to 1, so strips overlap in the
    // corners of the target.
    const std::vector<engine::Vec3> expected = {
        {0, 0, 0}, {w, 0, 0}, {w, 1, 0}, {0, 1, 0},              // left
        {1 - w, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1 - w, 1, 0},      // right
        {0, 0, 0}, {1, 0, 0}, {1, h, 0}, {0, h, 0},              // bottom
        {0, 1 - h, 0}, {1, 1 - h, 0}, {1, 1, 0}, {0, 1, 0}};     // top
    // Positions allow for rounding in terms such as 1 - w, while texture coordinates must be
    // exactly 0 or 1.
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(b.vertices[i].x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(b.vertices[i].y, expected[i].y) << i;
      // The row is 1 along the strip's first edge, 0 along the opposite one; u 0 at x1.
      EXPECT_EQ(b.tex_coords[i].y, i % 4 < 2 ? 1.0f : 0.0f) << i;
      // Corners 0 to 3 of a strip therefore carry (0,1), (1,1), (1,0) and (0,0).
      EXPECT_EQ(b.tex_coords[i].x, i % 4 == 0 || i % 4 == 3 ? 0.0f : 1.0f) << i;
    }
  }
  EXPECT_EQ(render().matrix_depth(), 0u) << "the matrices restored";
  EXPECT_EQ(render().active_target(), target->wrapper) << "the target stays active";
}

TEST_F(EdgeQuadsTest, AMaterialWithoutPassesDrawsNothingButSetsTheTargetAndTheMatrices) {
  engine::RenderTexture* target = render().CreateRenderTexture(8, 8, 0);
  engine::Material* m =
      render().AdoptMaterial(managed::NewObject(managed::FindClass("UnityEngine.Material")),
                             Shader("Tests/NoPass"));
  // The shader helper gives one pass by default, so the count is overwritten on the material
  // itself.
  m->pass_count = 0;
  scripting::StartStubCallRecord();
  script().Call(fn::ScreenEffectBase_DrawEdgeQuads, effect_, target->wrapper, m->wrapper);
  // The list has no call between reading the pass count and popping the matrix, so the pass loop
  // was not entered, yet push and pop still pair up.
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord(), "UnityEngine."),
            (std::vector<std::string>{"RenderTexture::set_active", "GL::PushMatrix",
                                      "GL::LoadOrtho", "Material::get_passCount",
                                      "GL::PopMatrix"}));
  EXPECT_TRUE(Batches().empty());
}

}  // namespace
}  // namespace firstpass_test
