// CurveLookupGrading on the engine: the lookups made once (size, format, clamped, hidden), the
// bake of the seven curves into their rows (clamped, the end sample, row 3 untouched, nothing
// without a primary curve, the overflow of a column), when it bakes (first render, after a start,
// Rebake), and the draws of the plain and depth modes with and without the colour pass.
#include <bit>

#include "curve_lookup_grading.h"
#include "screen_effect_fixture.h"

namespace firstpass_test {
namespace {

// Bakes flat curves into lookup textures and checks the texels, the moment of the bake and the
// draws that use them. SetUp assigns seven curves of known value and one source texture that every
// render of a test shares. A render creates missing lookups, bakes while bakePending is set and
// then draws; Start sets that flag, and Rebake bakes without touching it. Count sees only the
// calls in calls_, the latest recording, so each number stands for a single render or Rebake.
class CurveLookupGradingTest : public ScreenEffectFixture {
 protected:
  void SetUp() override {
    ScreenEffectFixture::SetUp();
    if (HasFatalFailure()) return;
    effect_ = AddBehaviourOf<CurveLookupGrading>(camera_object_, "CurveLookupGrading");
    effect_->plainShader = gref<Object>(Shader("Tests/ClgPlain")->wrapper);
    effect_->depthShader = gref<Object>(Shader("Tests/ClgDepth")->wrapper);
    effect_->colourPassShader = gref<Object>(Shader("Tests/ClgColour")->wrapper);
    CurveLookupGrading& e = *effect_;
    // In the order of the field list below: primary rows 0 to 2, the single row, then secondary
    // rows 0 to 2. 2.0 and -1.0 lie outside 0 .. 1 on purpose, to reach both ends of the clamp.
    const float values[] = {0.5f, 2.0f, 0.25f, -1.0f, 0.75f, 1.0f, 0.5f};
    int i = 0;
    for (bref<Object>* curve :
         {&e.primaryRow0Curve, &e.primaryRow1Curve, &e.primaryRow2Curve, &e.singleRowCurve,
          &e.secondaryRow0Curve, &e.secondaryRow1Curve, &e.secondaryRow2Curve}) {
      *curve = gref<Object>(Flat(values[i++]));
    }
    source_ = render().CreateRenderTexture(64, 32, 0);
  }
  // A curve of one key: the value everywhere.
  uint32_t Flat(float value) {
    const managed::ClassHandle keyframe = managed::FindClass("UnityEngine.Keyframe");
    const uint32_t keys = managed::NewArray(keyframe, 1);
    // Keyframe is a value type, so its constructor runs on the address of the array element and
    // fills it in place; no separate object is made and copied.
    script().Call(scripting::FindFunction("UnityEngine.Keyframe::.ctor(float,float)"),
                  managed::ArrayElementAddress(keys, 0), 0.0f, value);
    const uint32_t curve = managed::NewObject(managed::FindClass("UnityEngine.AnimationCurve"));
    script().Call(scripting::FindFunction("UnityEngine.AnimationCurve::.ctor(Keyframe[])"), curve,
                  keys);
    return curve;
  }
  std::vector<std::string> Render() {
    return RecordRender(fn::CurveLookupGrading_Render, effect_, source_->wrapper);
  }
  engine::Texture2D* Lookup(const bref<Object>& field) {
    return eng().scene().FindAs<engine::Texture2D>(field.get().address);
  }
  // The red of a texel of a lookup.
  int Grey(const bref<Object>& field, uint32_t x, uint32_t y) {
    // Reads the applied surface. Texels set but not yet applied wait in pending and do not show
    // here. The lookup must exist, so a render has to come first.
    return Lookup(field)->surface.Pixel(x, y)[0];
  }
  size_t Count(const std::string& symbol) const {
    size_t n = 0;
    for (const scripting::StubCall& c : calls_) n += c.symbol == symbol;
    return n;
  }
  gref<CurveLookupGrading> effect_;
  engine::RenderTexture* source_ = nullptr;
};

TEST_F(CurveLookupGradingTest, TheFirstRenderMakesTheLookupsBakesTheRowsAndDrawsOnce) {
  // Both flags are read before any render, so these are the values the constructor leaves.
  EXPECT_TRUE(effect_->bakePending);
  EXPECT_TRUE(effect_->reservedFlag);
  EXPECT_EQ(effect_->colourPassColour1.r.get(), 1.0f) << "the engine's white";
  EXPECT_EQ(effect_->colourPassColour2.b.get(), 1.0f);
  EXPECT_EQ(Render(), std::vector<std::string>{"-1:S>T"});
  EXPECT_FALSE(effect_->bakePending);
  const engine::DrawRecord* draw = Blits()[0];
  EXPECT_EQ(draw->material.material, effect_->plainMaterial.get().address);
  EXPECT_EQ(draw->material.textures.at(SlotText(kClgPrimaryName)),
            effect_->primaryLookup.get().address);
  CurveLookupGrading& e = *effect_;
  for (auto [field, rows] : {std::pair{&e.primaryLookup, 4u}, {&e.secondaryLookup, 4u},
                             {&e.singleRowLookup, 1u}}) {
    const engine::Texture2D* t = Lookup(*field);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->surface.width, 256u);
    // The four-row lookups hold three curves each, which leaves row 3 spare; the single curve has
    // a texture of its own.
    EXPECT_EQ(t->surface.height, rows);
    EXPECT_EQ(t->format, 5);
    EXPECT_FALSE(t->mipmaps);
    EXPECT_EQ(t->wrap_mode, 1);
    EXPECT_EQ(t->hide_flags, 4);
    EXPECT_TRUE(t->pending.empty()) << "applied";
  }
  // Values clamped into 0 .. 1, from the first column to the end sample's.
  for (uint32_t x : {0u, 128u, 255u}) {
    // A channel is the value times 255, rounded: 0.5 gives 127.5 and 128, 0.25 gives 63.75 and 64,
    // 0.75 gives 191.25 and 191.
    EXPECT_EQ(Grey(e.primaryLookup, x, 0), 128) << x;
    EXPECT_EQ(Grey(e.primaryLookup, x, 1), 255) << "2 clamped to 1";
    EXPECT_EQ(Grey(e.primaryLookup, x, 2), 64);
    EXPECT_EQ(Grey(e.primaryLookup, x, 3), 0) << "row 3 never written";
    // Red 0 could also be a written black, as in the single row. Written texels have alpha 255, so
    // alpha 0 is what shows that row 3 was left alone.
    EXPECT_EQ(Lookup(e.primaryLookup)->surface.Pixel(x, 3)[3], 0);
    EXPECT_EQ(Lookup(e.primaryLookup)->surface.Pixel(x, 0)[3], 255) << "the colour's alpha";
    EXPECT_EQ(Grey(e.singleRowLookup, x, 0), 0) << "-1 clamped to 0";
    EXPECT_EQ(Grey(e.secondaryLookup, x, 0), 191);
    EXPECT_EQ(Grey(e.secondaryLookup, x, 1), 255);
    EXPECT_EQ(Grey(e.secondaryLookup, x, 2), 128);
    EXPECT_EQ(Grey(e.secondaryLookup, x, 3), 0) << "row 3 never written";
  }
  EXPECT_EQ(Count("UnityEngine.Texture2D::Apply()"), 3u);
  // Both ends of the range are sampled, which makes 257 samples for 256 columns and 1799 calls for
  // the seven curves.
  EXPECT_EQ(Count("UnityEngine.Texture2D::SetPixel(int,int,Color)"), 257u * 7) << "t = 0 .. 1";
  // The next frame keeps everything and bakes nothing.
  const uint32_t lookup = e.primaryLookup.get().address;
  Render();
  EXPECT_EQ(e.primaryLookup.get().address, lookup);
  EXPECT_EQ(Count("UnityEngine.Texture2D::SetPixel(int,int,Color)"), 0u);
  // The wrap mode is set again on all three lookups in each render, even when none was created, so
  // this count does not drop to 0 like the texel writes.
  EXPECT_EQ(Count("UnityEngine.Texture::set_wrapMode"), 3u) << "every call";
  EXPECT_EQ(camera_->depth_texture_mode, 0) << "plain mode leaves the camera";
}

TEST_F(CurveLookupGradingTest, WithoutAPrimaryCurveTheBakeWritesNothingAndStillClearsThePending) {
  bref<Object>* primary[] = {&effect_->primaryRow0Curve, &effect_->primaryRow1Curve,
                             &effect_->primaryRow2Curve};
  // The addresses are kept so that each round can put back the curve the previous round removed,
  // leaving exactly one missing.
  const uint32_t kept[] = {primary[0]->get().address, primary[1]->get().address,
                           primary[2]->get().address};
  for (int missing = 0; missing < 3; ++missing) {
    SCOPED_TRACE(missing);
    for (int i = 0; i < 3; ++i) *primary[i] = gref<Object>(i == missing ? 0u : kept[i]);
    // The previous round's render cleared the flag; without setting it again no bake would be
    // tried and the zero counts would prove nothing.
    effect_->bakePending = true;
    Render();
    EXPECT_FALSE(effect_->bakePending);
    // The single and secondary curves are still assigned, so zero writes show that one missing
    // primary curve stops the whole bake and not just its own row.
    EXPECT_EQ(Count("UnityEngine.Texture2D::SetPixel(int,int,Color)"), 0u);
    EXPECT_EQ(Count("UnityEngine.Texture2D::Apply()"), 0u);
    EXPECT_EQ(Grey(effect_->primaryLookup, 10, 0), 0) << "the lookups keep their texels";
  }
}

TEST_F(CurveLookupGradingTest, RebakeBakesAtOnceAndAStartMakesTheNextRenderBake) {
  // This render clears the flag, so finding it false after Rebake shows that Rebake did not set
  // it.
  Render();
  // The single row held -1, baked as 0. A new value of 1 turns its texels to 255, which only a
  // fresh bake can do.
  effect_->singleRowCurve = gref<Object>(Flat(1.0f));
  scripting::StartStubCallRecord();
  script().Call(fn::CurveLookupGrading_Rebake, effect_);
  // RecordRender wraps render calls only, so the recording is stored by hand here for Count to
  // read.
  calls_ = scripting::StopStubCallRecord();
  EXPECT_EQ(Count("UnityEngine.Texture2D::Apply()"), 3u);
  EXPECT_FALSE(effect_->bakePending) << "left as it was";
  EXPECT_EQ(Grey(effect_->singleRowLookup, 7, 0), 255);
  script().Call(fn::CurveLookupGrading_Start, effect_);
  // The start only marks the work; the three Apply calls are counted in the render that follows.
  EXPECT_TRUE(effect_->bakePending);
  Render();
  EXPECT_EQ(Count("UnityEngine.Texture2D::Apply()"), 3u);
  EXPECT_FALSE(effect_->bakePending);
}

TEST_F(CurveLookupGradingTest, AColumnOutsideTheIntegersRaisesAndLeavesTheBakePending) {
  // At a scale of 1e30 a sample at t = 1/256 would need column 3.9e27, which no 32-bit integer can
  // hold.
  script().BindSlot(kAssemblyUnityScriptFirstpass.name, kClgColumnScale3,
                    std::bit_cast<uint32_t>(1e30f));
  try {
    Render();
    FAIL() << "no overflow";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kOverflow);
  }
  // The flag is cleared only once the bake has finished, so an exception leaves it set and the
  // next render tries again.
  EXPECT_TRUE(effect_->bakePending);
  EXPECT_TRUE(Blits().empty());
  EXPECT_EQ(Grey(effect_->primaryLookup, 0, 0), 0) << "written, not applied";
}

struct DrawCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  bool depth_mode, colour_pass;
  std::vector<std::string> blits;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second testing::Test base.
class CurveLookupGradingDraws : public CurveLookupGradingTest,
                                public testing::WithParamInterface<DrawCase> {};

TEST_P(CurveLookupGradingDraws, DrawTheModeAndTheColourPass) {
  const DrawCase& c = GetParam();
  effect_->depthMode = c.depth_mode;
  effect_->colourPass = c.colour_pass;
  // Four different components, so the green of 0.5 checked below cannot come from another channel
  // or from the white default.
  effect_->colourPassColour2 = Colour{0.25f, 0.5f, 0.75f, 1.0f};
  camera_->depth_texture_mode = 4;
  EXPECT_EQ(Render(), c.blits);
  const auto blits = Blits();
  const engine::DrawRecord* first = blits[0];
  const CurveLookupGrading& e = *effect_;
  EXPECT_EQ(first->material.material,
            (c.depth_mode ? e.depthMaterial : e.plainMaterial).get().address);
  EXPECT_EQ(first->material.textures.at(SlotText(kClgPrimaryName)),
            e.primaryLookup.get().address);
  // Counted and not looked up with at(), because in plain mode the property must be absent and
  // at() would throw.
  EXPECT_EQ(first->material.textures.count(SlotText(kClgSecondaryName)), c.depth_mode ? 1u : 0u);
  if (c.depth_mode) {
    EXPECT_EQ(first->material.textures.at(SlotText(kClgSingleRowName)),
              e.singleRowLookup.get().address);
  }
  // Only Render has been called here, so the render itself sets the depth bit: 4 becomes 5 in
  // depth mode and stays 4 otherwise.
  EXPECT_EQ(camera_->depth_texture_mode, c.depth_mode ? 5 : 4);
  if (c.colour_pass) {
    // With the colour pass the first draw goes into A, which has the full 64 x 32 of the source,
    // and the second draw takes it to the target.
    EXPECT_EQ(Named("A")->width, 64u);
    EXPECT_EQ(Named("A")->height, 32u);
    const engine::DrawRecord* second = blits[1];
    EXPECT_EQ(second->material.material, e.colourPassMaterial.get().address);
    EXPECT_EQ(second->material.colors.at(SlotText(kClgColour1Name)).r, 1.0f);
    EXPECT_EQ(second->material.colors.at(SlotText(kClgColour2Name)).g, 0.5f);
    EXPECT_EQ(Released(calls_, names_), std::vector<std::string>{"A"});
  }
  EXPECT_TRUE(render().TakenTemporaries().empty());
  // Checked in all four cases, so the material of the mode not in use is made as well.
  EXPECT_NE(e.plainMaterial.get().address, 0u) << "every material made";
  EXPECT_NE(e.depthMaterial.get().address, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    , CurveLookupGradingDraws,
    testing::Values(DrawCase{"Plain", false, false, {"-1:S>T"}},
                    DrawCase{"Depth", true, false, {"-1:S>T"}},
                    DrawCase{"PlainWithColourPass", false, true, {"-1:S>A", "-1:A>T"}},
                    DrawCase{"DepthWithColourPass", true, true, {"-1:S>A", "-1:A>T"}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(CurveLookupGradingTest, TheEnableAddsTheDepthBitOnlyInDepthModeAndTheStartAsksForDepth) {
  camera_->depth_texture_mode = 2;
  script().Call(fn::CurveLookupGrading_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 2);
  effect_->depthMode = true;
  // Called twice with the mode at 2: setting bit 1 gives 3 both times, where adding 1 would reach
  // 4.
  script().Call(fn::CurveLookupGrading_Enable, effect_);
  script().Call(fn::CurveLookupGrading_Enable, effect_);
  EXPECT_EQ(camera_->depth_texture_mode, 3);
  render().capabilities().depth_format = false;
  // Back in plain mode, which uses no depth, so the start turning the effect off shows that its
  // check does not look at depthMode.
  effect_->depthMode = false;
  script().Call(fn::CurveLookupGrading_Start, effect_);
  EXPECT_FALSE(Enabled(effect_.address)) << "depth asked whatever the mode";
}

}  // namespace
}  // namespace firstpass_test
