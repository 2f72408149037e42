// WaveformSource: the bindings the constructor makes, the choices of SetUp by text, the seven
// waveforms, the wave value, the three appliers and the failure of a component of another class.
#include "waveform_source.h"

#include <cmath>
#include <limits>

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "late_fixture.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"

namespace late_test {
namespace {

// Puts a light and a WaveformSource on one object. Tests call SetUp, which keeps the light's
// values and binds the two functions, and then Drive, which uses both. Single waveforms and
// appliers are also called directly by address.
class WaveformSourceTest : public LateFixture {
 protected:
  void SetUp() override {
    LateFixture::SetUp();
    if (HasFatalFailure()) return;
    object_ = MakeObject("glow");
    light_ = AddLight(object_);
    // The level, the range and the four colour floats all differ, so a value kept or written in
    // the wrong place shows up.
    light_->intensity = 2.0f;
    light_->color = {1.0f, 0.5f, 0.25f, 0.8f};
    light_->range = 8.0f;
    // Adding the behaviour runs its constructor but not its Start, so a test sees the
    // constructor's bindings until it calls WaveformSource_SetUp itself.
    source_ = AddBehaviourOf<WaveformSource>(object_, "WaveformSource");
    script().BindStub(stub::Time_get_time, [this] { return time_; });
  }
  // The method a function reference calls, and its target.
  uint32_t MethodOf(gref<managed::Delegate> d) { return d->method.get(); }
  // A null text stores a null reference, which is not the same as the empty string. The table of
  // choices uses both.
  void SetText(bref<managed::String>& field, const char* text) {
    field = text ? gref<managed::String>(script().NewString(text)) : gref<managed::String>();
  }
  // Calls one waveform on source_ with a given phase, without going through the function reference
  // that SetUp binds.
  float Wave(uint32_t method, float t) { return script().Call<float>(method, source_, t); }

  engine::GameObject* object_ = nullptr;
  engine::Light* light_ = nullptr;
  gref<WaveformSource> source_;
  float time_ = 0.0f;
};

// The bindings made here are what a source has before SetUp. They must already agree with the
// default texts, the first waveform name going with FunctionWave.
TEST_F(WaveformSourceTest, TheConstructorBindsTheFirstWaveformAndTheFallbackApplier) {
  EXPECT_EQ(script().ReadString(source_->propertyName.get().address),
            SlotText(kWsDefaultPropertyName));
  EXPECT_EQ(script().ReadString(source_->waveformName.get().address), SlotText(kWsWaveformNames));
  // The default property text equals none of the known names, so a source left at its defaults
  // reaches ApplyToLevel by the fallback and not by a match.
  for (uint32_t i = 0; i < kWsPropertyCount; ++i) {
    EXPECT_NE(SlotText(kWsDefaultPropertyName), SlotText(kWsPropertyNames + i));
  }
  EXPECT_EQ(source_->waveAmplitude.get(), SlotFloatValue(kWsDefaultAmplitude));
  EXPECT_EQ(source_->waveFrequency.get(), SlotFloatValue(kWsDefaultFrequency));
  EXPECT_EQ(source_->waveOffset.get(), 0.0f);
  EXPECT_EQ(source_->wavePhase.get(), 0.0f);
  EXPECT_EQ(source_->targetComponent.get().address, 0u);
  const auto waveform = source_->waveformFunction.get();
  const auto apply = source_->applyFunction.get();
  // The two references have different delegate classes, one returning a float and one returning
  // nothing. The target checked below is what makes the waveform run on this very instance.
  EXPECT_EQ(managed::ClassOf(waveform), managed::FindClass("FloatFunction"));
  EXPECT_EQ(managed::ClassOf(apply), managed::FindClass("VoidFunction"));
  EXPECT_EQ(waveform->target.get().address, source_.address);
  EXPECT_EQ(MethodOf(waveform), fn::WaveformSource_FunctionWave.address);
  EXPECT_EQ(MethodOf(apply), fn::WaveformSource_ApplyToLevel.address);
}

TEST_F(WaveformSourceTest, SetUpKeepsTheLightsValuesAndChoosesByTheTexts) {
  struct Case {
    const char* waveform;
    const char* property;
    uint32_t wave_method;
    uint32_t apply_method;
  };
  // The two choices are independent and the texts must match exactly, case included: "sine" gives
  // the constant wave and "range" the level applier. Null, empty and unknown texts take the same
  // fallbacks. An unknown waveform becomes ConstantWave, not the FunctionWave bound by the
  // constructor.
  const Case cases[] = {
      {"Sine", "Intensity", fn::WaveformSource_FunctionWave.address,
       fn::WaveformSource_ApplyToLevel.address},
      {"Triangle", "Color", fn::WaveformSource_TwoPieceWave.address,
       fn::WaveformSource_ApplyToQuad.address},
      {"Square", "Range", fn::WaveformSource_StepWave.address,
       fn::WaveformSource_ApplyToSecondFloat.address},
      {"Sawtooth", nullptr, fn::WaveformSource_RampWave.address,
       fn::WaveformSource_ApplyToLevel.address},
      {"InvertedSawtooth", "range", fn::WaveformSource_FallingRampWave.address,
       fn::WaveformSource_ApplyToLevel.address},
      {"Noise", "", fn::WaveformSource_EngineValueWave.address,
       fn::WaveformSource_ApplyToLevel.address},
      {"sine", "Color", fn::WaveformSource_ConstantWave.address,
       fn::WaveformSource_ApplyToQuad.address},
      {nullptr, "Range", fn::WaveformSource_ConstantWave.address,
       fn::WaveformSource_ApplyToSecondFloat.address},
      {"Pulse", "Intensity", fn::WaveformSource_ConstantWave.address,
       fn::WaveformSource_ApplyToLevel.address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.waveform ? c.waveform : "(null)") << " / "
                                    << (c.property ? c.property : "(null)"));
    SetText(source_->waveformName, c.waveform);
    SetText(source_->propertyName, c.property);
    // Three rows in a row choose ConstantWave, so comparing methods would not show a rebinding.
    // The address of the function object does.
    const uint32_t before = source_->waveformFunction.get().address;
    script().Call(fn::WaveformSource_SetUp, source_);
    EXPECT_NE(source_->waveformFunction.get().address, before) << "bound anew";
    EXPECT_EQ(MethodOf(source_->waveformFunction.get()), c.wave_method);
    EXPECT_EQ(MethodOf(source_->applyFunction.get()), c.apply_method);
    EXPECT_EQ(source_->targetComponent.get().address, light_->wrapper);
    // These copies are what the appliers scale later, and they are taken whatever property is
    // chosen. Green 0.5 and alpha 0.8 stand for the quad.
    EXPECT_EQ(source_->initialLevel.get(), 2.0f);
    EXPECT_EQ(source_->initialSecondFloat.get(), 8.0f);
    EXPECT_EQ(source_->initialQuad.g.get(), 0.5f);
    EXPECT_EQ(source_->initialQuad.a.get(), 0.8f);
  }
}

TEST_F(WaveformSourceTest, TheWaveformsGiveTheirShapes) {
  // A fixed random value makes the engine value wave predictable. Its two rows use very different
  // t and must give the same 0.5.
  script().BindStub(stub::Random_get_value, [] { return 0.25f; });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    uint32_t method;
    float t;
    float expected;
  };
  // The triangle is 4t - 1 below 0.5 and 3 - 4t from there on: 0.25 gives 0, 0.5 gives 1 and 0.75
  // gives 0. The square has already changed to -1 at 0.5 itself. A comparison with NaN is false,
  // so the square answers as it does below its threshold. The sine's angle is multiplied as a
  // double and then narrowed to float, hence the cast in the expected value.
  const Case cases[] = {
      {"constant", fn::WaveformSource_ConstantWave.address, 0.3f, 1.0f},
      {"constant ignores t", fn::WaveformSource_ConstantWave.address, -5.0f, 1.0f},
      {"sine at a quarter", fn::WaveformSource_FunctionWave.address, 0.25f,
       std::sin(static_cast<float>(3.14159274 * 0.5))},
      {"sine at zero", fn::WaveformSource_FunctionWave.address, 0.0f, 0.0f},
      {"triangle rising", fn::WaveformSource_TwoPieceWave.address, 0.25f, 0.0f},
      {"triangle at its threshold", fn::WaveformSource_TwoPieceWave.address, 0.5f, 1.0f},
      {"triangle falling", fn::WaveformSource_TwoPieceWave.address, 0.75f, 0.0f},
      {"square below", fn::WaveformSource_StepWave.address, 0.49f, 1.0f},
      {"square at its threshold", fn::WaveformSource_StepWave.address, 0.5f, -1.0f},
      {"square of no number", fn::WaveformSource_StepWave.address, nan, 1.0f},
      {"ramp", fn::WaveformSource_RampWave.address, 0.3f, 0.3f},
      {"falling ramp", fn::WaveformSource_FallingRampWave.address, 0.3f, 0.7f},
      {"engine value", fn::WaveformSource_EngineValueWave.address, 0.9f, 0.5f},
      {"engine value ignores t", fn::WaveformSource_EngineValueWave.address, -3.0f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Wave(c.method, c.t), c.expected) << c.what;
  }
  // Kept out of the table because NaN equals nothing, itself included. The triangle computes with
  // t, so unlike the square it passes NaN on.
  EXPECT_TRUE(std::isnan(Wave(fn::WaveformSource_TwoPieceWave.address, nan)));
}

// The stand-in triangle meets itself at its threshold; with the falling piece's offset moved the
// two pieces tell apart there.
TEST_F(WaveformSourceTest, TheTwoPieceWaveTakesItsUpperPieceFromItsThresholdOn) {
  // With the offset at 5 the falling piece gives 5 - 4 * 0.5 = 3 at the threshold, where the
  // rising piece would give 1. Just below it, 0.4999 still gives 0.9996 from the rising piece.
  script().Write<float>(scripting::SlotAddress(kModule, kWsTriangleFallOffset), 5.0f);
  EXPECT_FLOAT_EQ(Wave(fn::WaveformSource_TwoPieceWave.address, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(Wave(fn::WaveformSource_TwoPieceWave.address, 0.4999f), 4.0f * 0.4999f - 1.0f);
}

TEST_F(WaveformSourceTest, TheWaveValueIsTheWaveformOfThePhaseScaledAndOffset) {
  // The sawtooth returns the phase unchanged, so each result is simply offset + amplitude * p.
  SetText(source_->waveformName, "Sawtooth");
  script().Call(fn::WaveformSource_SetUp, source_);
  struct Case {
    float time, phase, frequency, offset, amplitude, expected;
  };
  // In the first row x is (1.75 + 0.5) * 0.5 = 1.125, and 0.5 + 2 * 0.125 makes 0.75. At time
  // -0.25 the floor is -1, so p is 0.75; cutting towards zero would have left -0.25.
  const Case cases[] = {
      {1.75f, 0.5f, 0.5f, 0.5f, 2.0f, 0.75f},   // x 1.125, p 0.125
      {3.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},     // a whole phase starts over
      {-0.25f, 0.0f, 1.0f, 0.0f, 1.0f, 0.75f},  // the floor of a negative phase
      {2.6f, 0.0f, 0.0f, 0.25f, 4.0f, 0.25f},   // no frequency: the offset alone
  };
  for (const Case& c : cases) {
    time_ = c.time;
    // The wave parameters are read at every call, so the cases need no new SetUp between them.
    source_->wavePhase = c.phase;
    source_->waveFrequency = c.frequency;
    source_->waveOffset = c.offset;
    source_->waveAmplitude = c.amplitude;
    EXPECT_FLOAT_EQ(script().Call<float>(fn::WaveformSource_WaveValue, source_), c.expected)
        << c.time;
  }
}

// Each frame's Drive writes one property: its value at start times the wave value (a ramp of
// the phase: time 0.3 at frequency 1), whatever was written in between.
TEST_F(WaveformSourceTest, DriveWritesTheChosenPropertyFromItsValueAtStart) {
  struct Case {
    const char* property;
    float intensity, range;
    engine::Color color;
  };
  // Intensity is 2 * 0.3 and range 8 * 0.3, and the colour row scales all four floats by 0.3.
  // Offset, phase and amplitude stay at the constructor's defaults, so these figures need an
  // amplitude of 1. The two properties not chosen must keep their values.
  const Case cases[] = {
      {"Intensity", 0.6f, 8.0f, {1.0f, 0.5f, 0.25f, 0.8f}},
      {"Range", 2.0f, 2.4f, {1.0f, 0.5f, 0.25f, 0.8f}},
      {"Color", 2.0f, 8.0f, {0.3f, 0.15f, 0.075f, 0.24f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    // The light is restored before SetUp, which would otherwise keep the value scaled by the case
    // before as its starting point.
    light_->intensity = 2.0f;
    light_->range = 8.0f;
    light_->color = {1.0f, 0.5f, 0.25f, 0.8f};
    SetText(source_->waveformName, "Sawtooth");
    SetText(source_->propertyName, c.property);
    source_->waveFrequency = 1.0f;
    script().Call(fn::WaveformSource_SetUp, source_);
    time_ = 0.3f;
    // If Drive scaled the current value, the second round would turn an intensity of 0.6 into
    // 0.18.
    for (int frame = 0; frame < 2; ++frame) {  // no compounding
      script().Call(fn::WaveformSource_Drive, source_);
      EXPECT_FLOAT_EQ(light_->intensity, c.intensity);
      EXPECT_FLOAT_EQ(light_->range, c.range);
      EXPECT_FLOAT_EQ(light_->color.r, c.color.r);
      EXPECT_FLOAT_EQ(light_->color.g, c.color.g);
      EXPECT_FLOAT_EQ(light_->color.b, c.color.b);
      EXPECT_FLOAT_EQ(light_->color.a, c.color.a) << "the fourth float is scaled too";
    }
  }
}

TEST_F(WaveformSourceTest, TheTextsCountOnlyAtStartTheWaveParametersAtEveryFrame) {
  SetText(source_->waveformName, "Sawtooth");
  source_->waveFrequency = 1.0f;
  script().Call(fn::WaveformSource_SetUp, source_);
  time_ = 0.5f;
  // Both texts change after SetUp, yet the next Drive still writes the ramp to the intensity, 2 *
  // 0.5 = 1, and leaves the range at 8.
  SetText(source_->waveformName, "Square");
  SetText(source_->propertyName, "Range");
  script().Call(fn::WaveformSource_Drive, source_);
  EXPECT_FLOAT_EQ(light_->intensity, 1.0f);
  EXPECT_FLOAT_EQ(light_->range, 8.0f);
  // The phase counts at once, without a new SetUp: 0.5 + 0.25 = 0.75, and 2 * 0.75 = 1.5.
  source_->wavePhase = 0.25f;
  script().Call(fn::WaveformSource_Drive, source_);
  EXPECT_FLOAT_EQ(light_->intensity, 1.5f);
  light_->intensity = 0.0f;
  script().Call(fn::WaveformSource_SetUp, source_);  // now the square and the range
  script().Call(fn::WaveformSource_Drive, source_);
  // The phase is still 0.75, where the square is -1, so the range becomes 8 * -1. The negative
  // product is written as it is, with no clamp at zero.
  EXPECT_FLOAT_EQ(light_->range, -8.0f);
}

// The kept value is a factor of the product, so zero wins over every wave value. A negative wave
// gives -0.0, which still compares equal to 0.
TEST_F(WaveformSourceTest, APropertyThatStartsAtZeroStaysZero) {
  light_->intensity = 0.0f;
  script().Call(fn::WaveformSource_SetUp, source_);
  for (const float t : {0.1f, 0.4f, 0.7f}) {
    time_ = t;
    script().Call(fn::WaveformSource_Drive, source_);
    EXPECT_EQ(light_->intensity, 0.0f);
  }
}

TEST_F(WaveformSourceTest, AComponentOfAnotherClassFailsTheCastBeforeAnythingIsKept) {
  // A text other than the default, so a SetUp that went on to choosing would bind another
  // waveform.
  SetText(source_->waveformName, "Square");
  const uint32_t waveform = source_->waveformFunction.get().address;
  const uint32_t apply = source_->applyFunction.get().address;
  const uint32_t transform = object_->transform->wrapper;
  // The look-up now returns the object's transform whatever class is asked for, which is a live
  // component but not a light.
  script().BindStub(stub::Component_GetComponent,
                    [transform](uint32_t, ClassHandle) { return transform; });
  try {
    script().Call(fn::WaveformSource_SetUp, source_);
    // ADD_FAILURE records the failure without throwing, so the catch below does not take it for
    // the expected exception.
    ADD_FAILURE() << "no exception";
  } catch (const managed::ManagedException& e) {
    EXPECT_EQ(e.kind(), managed::ExceptionKind::kInvalidCast);
  }
  // The cast comes before the first store, so target and level keep their zeros. Equal addresses
  // show that neither function was bound again, not even to the same method.
  EXPECT_EQ(source_->targetComponent.get().address, 0u);
  EXPECT_EQ(source_->initialLevel.get(), 0.0f);
  EXPECT_EQ(source_->waveformFunction.get().address, waveform);
  EXPECT_EQ(source_->applyFunction.get().address, apply);
}

// An object without a light: the empty look-up is kept, and reading the light's values fails as
// every use of an absent engine object does; in the frame loop the engine logs it and goes on.
TEST_F(WaveformSourceTest, WithoutALightTheStartFailsAtReadingItAndEachFrameFailsAlike) {
  engine::GameObject* dark = MakeObject("dark");
  const auto s = AddBehaviourOf<WaveformSource>(dark, "WaveformSource");
  const uint32_t apply = s->applyFunction.get().address;
  // The engine's own frame runs Start here, so the exception ends in its log and does not reach
  // the test.
  Step();
  EXPECT_TRUE(script().logs().contains("System.NullReferenceException in WaveformSource.Start"));
  EXPECT_EQ(s->targetComponent.get().address, 0u);
  // Reading the light fails before the functions are chosen, so the constructor's applier is still
  // bound, and it is what Update runs into on the next frame.
  EXPECT_EQ(s->applyFunction.get().address, apply);
  // Emptied so that the next check can only be met by what the second frame logs.
  script().logs().clear();
  Step();
  EXPECT_TRUE(script().logs().contains("System.NullReferenceException in WaveformSource.Update"));
  EXPECT_EQ(s->targetComponent.get().address, 0u);
}

// A class derived from the waveform source whose WaveValue is its own: the appliers reach it
// through the class table.
TEST_F(WaveformSourceTest, AnOverriddenWaveValueIsWhatTheAppliersUse) {
  managed::ClassDesc desc;
  desc.name = "Tests.FixedWaveSource";
  desc.base_name = "WaveformSource";
  desc.instance_size = sizeof(WaveformSource);
  // The replacement must sit at the base's WaveValue slot, since the appliers call by slot and not
  // by name.
  desc.virtuals = {{"WaveValue",
                    script().AddTypedDouble<float(uint32_t)>([](uint32_t) { return 3.0f; }), true,
                    kSlotWsWaveValue}};
  const managed::ClassHandle cls = managed::RegisterClass(desc);
  // The derived source joins source_ on the same object, so its SetUp finds the same light_ and
  // keeps the level 2, the range 8 and the green 0.5.
  engine::ScriptBehaviour* b = eng().scene().AddScript(object_, cls, &script().ctx());
  const auto derived = gref<WaveformSource>(b->wrapper);
  script().Call(fn::WaveformSource_SetUp, derived);
  // The appliers are called directly, which covers all three after one SetUp without changing
  // propertyName.
  for (const uint32_t applier :
       {fn::WaveformSource_ApplyToLevel.address, fn::WaveformSource_ApplyToSecondFloat.address,
        fn::WaveformSource_ApplyToQuad.address}) {
    script().Call(applier, derived);
  }
  // The fixed wave value of 3 gives 2 * 3, 8 * 3 and 0.5 * 3.
  EXPECT_FLOAT_EQ(light_->intensity, 6.0f);
  EXPECT_FLOAT_EQ(light_->range, 24.0f);
  EXPECT_FLOAT_EQ(light_->color.g, 1.5f);
}

}  // namespace
}  // namespace late_test
