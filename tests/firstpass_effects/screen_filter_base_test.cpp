// ScreenFilterBase through its plain filter: the start's questions, the material's life (none,
// live, destroyed, two disables) and the constructors of every class of the library.
#include <algorithm>
#include <tuple>

#include "accumulation_blur_filter.h"
#include "axis_look_controller.h"
#include "blur_filter.h"
#include "delayed_mode_switch.h"
#include "distort_filter_a.h"
#include "distort_filter_b.h"
#include "filters_fixture.h"
#include "plain_shader_filter.h"
#include "single_float_filter.h"

namespace filters_test {
namespace {

using Calls = std::vector<scripting::StubCall>;

// Plays the base filter's methods against a stubbed engine and judges them by the recorded engine
// calls, the filter's own fields and the blits drawn. Start and disable are called directly or
// through SetEnabled, while Step runs whole frames, in which the material gets made. A recording
// holds just the calls between its start and its stop, so where it begins decides whether
// construction shows up in the list. The last two tests leave rendering aside and look at what
// constructors call and store.
class ScreenFilterBaseTest : public FiltersFixture {
 protected:
  // The shader goes into the base's field once the behaviour has been added; passing 0 stores
  // null, which stands for a filter without a shader.
  gref<PlainShaderFilter> Filter(uint32_t shader) {
    const gref<PlainShaderFilter> f(AddFilter("PlainShaderFilter"));
    f->base.shader = gref<Object>(shader);
    return f;
  }
};

// One run of Start: the capability and shader it finds, then the enabled state it must leave and
// the engine calls it must make, in order. The names in asked carry no UnityEngine prefix, unlike
// those handed to CallsOf.
struct StartCase {
  const char* name;
  bool image_effects;
  bool shader_given, shader_supported;
  bool enabled;
  std::vector<std::string> asked;
};

// The lists are compared whole, so a question asked after a failure would show as an extra entry.
// With no shader, for example, op_Implicit appears twice: once for the shader, and once for the
// material when the disable follows set_enabled.
TEST_F(ScreenFilterBaseTest, StartAsksInOrderAndStopsAtTheFirstFailure) {
  const std::vector<StartCase> cases = {
      // Switched off, the filter hears its disable, which tests its material.
      {"no image effects",
       false,
       true,
       true,
       false,
       {"SystemInfo::get_supportsImageEffects", "Behaviour::set_enabled", "Object::op_Implicit"}},
      {"no shader",
       true,
       false,
       true,
       false,
       {"SystemInfo::get_supportsImageEffects", "Object::op_Implicit", "Behaviour::set_enabled",
        "Object::op_Implicit"}},
      {"unsupported shader",
       true,
       true,
       false,
       false,
       {"SystemInfo::get_supportsImageEffects", "Object::op_Implicit", "Shader::get_isSupported",
        "Behaviour::set_enabled", "Object::op_Implicit"}},
      {"supported shader",
       true,
       true,
       true,
       true,
       {"SystemInfo::get_supportsImageEffects", "Object::op_Implicit", "Shader::get_isSupported"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    render().capabilities().image_effects = c.image_effects;
    // Without a shader the reference is 0 and shader_supported plays no part, which is why that
    // case expects no get_isSupported.
    const uint32_t shader = c.shader_given ? Shader("Tests/Plain", 1, c.shader_supported) : 0;
    const gref<PlainShaderFilter> f = Filter(shader);
    // Recording begins once the filter exists, which keeps its constructor's calls out of the
    // exact comparison below.
    scripting::StartStubCallRecord();
    script().Call(fn::ScreenFilterBase_Start, f.address);
    EXPECT_EQ(Symbols(scripting::StopStubCallRecord()), c.asked);
    EXPECT_EQ(Enabled(f.address), c.enabled);
    EXPECT_EQ(f->base.material.raw.get(), 0u) << "no material at start";
  }
}

TEST_F(ScreenFilterBaseTest, TheMaterialIsMadeAtTheFirstRenderKeptAndRemadeAfterADisable) {
  const uint32_t first_shader = Shader("Tests/Plain");
  const gref<PlainShaderFilter> f = Filter(first_shader);
  scripting::StartStubCallRecord();
  Step();
  const Calls first_frame = scripting::StopStubCallRecord();
  // Start tests its objects with op_Implicit, so the single op_Equality of the frame belongs to
  // the render's check for a missing material.
  const Calls equality = CallsOf(first_frame, "UnityEngine.Object::op_Equality");
  ASSERT_EQ(equality.size(), 1u);
  EXPECT_EQ(equality[0].arguments[1].word(), 0u) << "the material compared with null";
  const uint32_t material = f->base.material.raw;
  ASSERT_TRUE(Alive(material));
  EXPECT_EQ(HideFlags(material), kFilterHideFlags);
  EXPECT_EQ(MaterialOf(material)->shader, "Tests/Plain");
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0]->material.material, material);
  Step();
  EXPECT_EQ(f->base.material.raw.get(), material) << "a live material is reused";

  // The disable destroys the engine's object but leaves the reference in place. Later checks
  // therefore depend on the engine's operators, which treat a destroyed object as null; a test of
  // the raw reference would take it for a live material.
  SetEnabled(f.address, false);
  EXPECT_FALSE(Alive(material)) << "destroyed at once";
  EXPECT_EQ(f->base.material.raw.get(), material) << "the field keeps it";
  scripting::StartStubCallRecord();
  script().Call(fn::ScreenFilterBase_Disable, f.address);
  EXPECT_EQ(Symbols(scripting::StopStubCallRecord()),
            (std::vector<std::string>{"Object::op_Implicit"}))
      << "a second disable destroys nothing";

  // The shader is swapped while no live material exists. The next render finds the destroyed one
  // equal to null, builds another and so picks up the new shader.
  f->base.shader = gref<Object>(Shader("Tests/Other"));
  SetEnabled(f.address, true);
  Step();
  const uint32_t remade = f->base.material.raw;
  EXPECT_NE(remade, material);
  EXPECT_EQ(MaterialOf(remade)->shader, "Tests/Other") << "from the shader held now";
  EXPECT_EQ(HideFlags(remade), kFilterHideFlags);
}

// The field is still null, so op_Implicit answers false and the disable ends there.
// Behaviour::set_enabled is missing from the list because the fixture's SetEnabled makes no
// recorded script call, unlike Start when it switches the filter off.
TEST_F(ScreenFilterBaseTest, ADisableBeforeAnyRenderDestroysNothing) {
  const gref<PlainShaderFilter> f = Filter(Shader("Tests/Plain"));
  scripting::StartStubCallRecord();
  SetEnabled(f.address, false);
  const Calls calls = scripting::StopStubCallRecord();
  EXPECT_EQ(Symbols(calls), (std::vector<std::string>{"Object::op_Implicit"}));
}

// Every constructor stores its defaults and then runs the behaviour base constructor, and
// nothing else of the engine's.
TEST_F(ScreenFilterBaseTest, EveryConstructorRunsOnlyTheBehaviourBaseConstructor) {
  for (const char* cls :
       {"ScreenFilterBase", "SingleTextureFilter", "SingleFloatFilter", "TextureFloatFilter",
        "PlainShaderFilter", "DistortFilterA", "DistortFilterB", "AccumulationBlurFilter",
        "BlurFilter", "AdaptiveLuminanceFilter", "BlurGlowFilter", "NoiseOverlayFilter",
        "DepthNormalsFilter", "AxisLookController", "DelayedModeSwitch", "WaterShaderLevel",
        "WaterDirectionVector", "ShaderKeywordToggle", "KeywordToggleDerived", "WaveScroller",
        "MeshMergeBatcher"}) {
    SCOPED_TRACE(cls);
    scripting::StartStubCallRecord();
    const uint32_t b = AddFilter(cls);
    std::vector<std::string> engine_calls = Symbols(scripting::StopStubCallRecord());
    ASSERT_NE(b, 0u);
    // The constructor's calls: up to the base constructor (an enable message follows).
    const auto base = std::find(engine_calls.begin(), engine_calls.end(), "MonoBehaviour::.ctor");
    ASSERT_NE(base, engine_calls.end());
    // The assertion above guarantees a real position, so base + 1 is at most the end. What the
    // enable message called is cut off here.
    engine_calls.erase(base + 1, engine_calls.end());
    // Building a default value may call these two constructors, so they are dropped. Any other
    // call made before the base constructor stays in the list and fails the comparison.
    std::erase_if(engine_calls, [](const std::string& s) {
      return s == "Vector4::.ctor(float,float,float,float)" ||
             s == "Color::.ctor(float,float,float,float)";
    });
    EXPECT_EQ(engine_calls, (std::vector<std::string>{"MonoBehaviour::.ctor"}));
  }
}

TEST_F(ScreenFilterBaseTest, TheConstructorsStoreTheirDefaults) {
  const gref<SingleFloatFilter> single(AddFilter("SingleFloatFilter"));
  EXPECT_EQ(single->amount.get(), SlotFloatValue(kSffAmountDefault));
  // A field that was never written would read 0 and could match a slot holding 0, so the default
  // must also be nonzero.
  EXPECT_NE(single->amount.get(), 0.0f);
  const gref<DistortFilterA> a(AddFilter("DistortFilterA"));
  const gref<DistortFilterB> b(AddFilter("DistortFilterB"));
  // Each class has five consecutive slots: radius x and y, angle, then centre x and y.
  for (const auto& [filter, slot] : {std::pair<uint32_t, uint32_t>{a.address, kDfaDefaults},
                                     std::pair<uint32_t, uint32_t>{b.address, kDfbDefaults}}) {
    // Both classes are read through DistortFilterA's type, which holds only while their fields
    // have the same layout.
    const gref<DistortFilterA> d(filter);
    EXPECT_EQ(d->radius.x.get(), SlotFloatValue(slot));
    EXPECT_EQ(d->radius.y.get(), SlotFloatValue(slot + 1));
    EXPECT_EQ(d->angle.get(), SlotFloatValue(slot + 2));
    EXPECT_EQ(d->centre.x.get(), SlotFloatValue(slot + 3));
    EXPECT_EQ(d->centre.y.get(), SlotFloatValue(slot + 4));
  }
  // One differing value among the three is enough; the centre is left out of the comparison.
  EXPECT_NE(std::make_tuple(a->radius.x.get(), a->radius.y.get(), a->angle.get()),
            std::make_tuple(b->radius.x.get(), b->radius.y.get(), b->angle.get()))
      << "each class its own";
  const gref<AccumulationBlurFilter> acc(AddFilter("AccumulationBlurFilter"));
  EXPECT_EQ(acc->blendAmount.get(), SlotFloatValue(kAbfBlendDefault));
  EXPECT_EQ(acc->trailTexture.raw.get(), 0u);
  EXPECT_FALSE(acc->softenTrail);
  const gref<BlurFilter> blur(AddFilter("BlurFilter"));
  EXPECT_EQ(blur->blurPasses.get(), 3);
  EXPECT_EQ(blur->tapSpread.get(), SlotFloatValue(kBfSpreadDefault));
  const gref<AxisLookController> look(AddFilter("AxisLookController"));
  EXPECT_EQ(look->lookMode.get(), 0);
  EXPECT_EQ(look->firstAxisSensitivity.get(), SlotFloatValue(kAlcDefaults));
  EXPECT_EQ(look->secondAxisMax.get(), SlotFloatValue(kAlcDefaults + 5));
  EXPECT_EQ(look->secondAxisAngle.get(), 0.0f);
  const gref<DelayedModeSwitch> sw(AddFilter("DelayedModeSwitch"));
  EXPECT_EQ(sw->actionMode.get(), 2);
  EXPECT_EQ(sw->activationsLeft.get(), 1);
  EXPECT_FALSE(sw->actEveryTime);
}

}  // namespace
}  // namespace filters_test
