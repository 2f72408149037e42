// The periodic movers, the random scalers and the constant transforms: their defaults, what they
// write into the transform each frame, and the wave value of PeriodicMoverA through its class
// table.
#include <cmath>

#include "constant_transform_y.h"
#include "constant_transform_z.h"
#include "engine_stubs.h"
#include "late_fixture.h"
#include "periodic_mover_a.h"
#include "periodic_mover_b.h"
#include "random_scale_a.h"
#include "random_scale_b.h"

namespace late_test {
namespace {

// Gives each test one object and a clock it can set. The tests mostly set a behaviour's fields,
// call its method directly and read the engine's transform, so no frame loop adds a call of its
// own.
class TransformBehavioursTest : public LateFixture {
 protected:
  void SetUp() override {
    LateFixture::SetUp();
    if (HasFatalFailure()) return;
    object_ = MakeObject("moved");
    // The stub reads time_ through this at every call, so assigning time_ is enough to move the
    // clock.
    script().BindStub(stub::Time_get_time, [this] { return time_; });
  }
  engine::Vec3 Scale() const { return object_->transform->local_scale; }
  // Compares with the small tolerance of EXPECT_FLOAT_EQ, since values such as 1.675 have no exact
  // float. The text names the case that failed.
  void ExpectScale(engine::Vec3 expected, const char* what) {
    EXPECT_FLOAT_EQ(Scale().x, expected.x) << what;
    EXPECT_FLOAT_EQ(Scale().y, expected.y) << what;
    EXPECT_FLOAT_EQ(Scale().z, expected.z) << what;
  }

  engine::GameObject* object_ = nullptr;
  float time_ = 0.0f;
};

// Most defaults are compared with the class's slots rather than with literals, so the test checks
// which slot feeds which field and not a particular number.
TEST_F(TransformBehavioursTest, TheConstructorsStoreTheirClassesDefaults) {
  const auto a = AddBehaviourOf<PeriodicMoverA>(object_, "PeriodicMoverA");
  EXPECT_EQ(a->baseValue.get(), SlotFloatValue(kPmaBaseValue));
  EXPECT_EQ(a->valueScale.get(), SlotFloatValue(kPmaValueScale));
  EXPECT_EQ(a->speed.get(), SlotFloatValue(kPmaSpeed));
  EXPECT_EQ(a->waveAmplitude.get(), SlotFloatValue(kPmaWaveAmplitude));
  EXPECT_EQ(a->waveFrequency.get(), SlotFloatValue(kPmaWaveFrequency));
  EXPECT_EQ(a->wavePhase.get(), 0.0f);
  EXPECT_EQ(a->waveOffset.get(), 0.0f);
  const auto b = AddBehaviourOf<PeriodicMoverB>(object_, "PeriodicMoverB");
  EXPECT_EQ(b->baseValue.get(), SlotFloatValue(kPmbBaseValue));
  EXPECT_EQ(b->valueScale.get(), SlotFloatValue(kPmbValueScale));
  EXPECT_EQ(b->speed.get(), SlotFloatValue(kPmbSpeed));
  // The axes are copied out so that one loop can check both classes: each starts at (1, 1, 1),
  // which scales all three directions alike.
  for (const Vector3& axis : {Vector3(a->axis), Vector3(b->axis)}) {
    EXPECT_EQ(axis.x.get(), 1.0f);
    EXPECT_EQ(axis.y.get(), 1.0f);
    EXPECT_EQ(axis.z.get(), 1.0f);
  }
  const auto ra = AddBehaviourOf<RandomScaleA>(object_, "RandomScaleA");
  const auto rb = AddBehaviourOf<RandomScaleB>(object_, "RandomScaleB");
  EXPECT_EQ(ra->factorMin.get(), SlotFloatValue(kRsaFactorMin));
  EXPECT_EQ(ra->factorMax.get(), SlotFloatValue(kRsaFactorMax));
  EXPECT_EQ(rb->factorMin.get(), SlotFloatValue(kRsbFactorMin));
  EXPECT_EQ(rb->factorMax.get(), SlotFloatValue(kRsbFactorMax));
  // The two scalers share a layout, so this shows that each constructor read its own class's
  // slots.
  EXPECT_NE(ra->factorMin.get(), rb->factorMin.get());
  const auto z = AddBehaviourOf<ConstantTransformZ>(object_, "ConstantTransformZ");
  const auto y = AddBehaviourOf<ConstantTransformY>(object_, "ConstantTransformY");
  EXPECT_EQ(z->stepAmount.get(), SlotFloatValue(kCtzStepAmount));
  // Without this check the comparison above would also pass if the slot were zero and the field
  // had never been written.
  EXPECT_NE(z->stepAmount.get(), 0.0f);
  EXPECT_EQ(y->stepAmount.get(), 0.0f);
}

// ApplyOffset writes axis * (base + scale * v), where v = offset + amplitude * p and p is the
// fractional part of frequency * (phase + speed * time).
TEST_F(TransformBehavioursTest, PeriodicMoverAWritesTheAxisTimesItsRampValue) {
  const auto m = AddBehaviourOf<PeriodicMoverA>(object_, "PeriodicMoverA");
  struct Case {
    const char* what;
    float time, speed, frequency, phase, amplitude, offset, base, scale;
    Vector3 axis;
    engine::Vec3 expected;
  };
  // In the first row the factor is 1 + 0.5 * 1.35 = 1.675, which the axis (1, 2, 0) turns into
  // (1.675, 3.35, 0). With no frequency p is 0, so the time drops out. With no amplitude v is 0.5
  // and the factor is 1 + 2 * 0.5 = 2.
  const Case cases[] = {
      // u = 0.5 * (0.25 + 2 * 1.5) = 1.625, p = 0.625, v = 0.1 + 2 * 0.625 = 1.35
      {"a ramp value",
       1.5f,
       2.0f,
       0.5f,
       0.25f,
       2.0f,
       0.1f,
       1.0f,
       0.5f,
       {1, 2, 0},
       {1.675f, 3.35f, 0}},
      {"no frequency: the same at every time",
       7.3f,
       1.0f,
       0.0f,
       0.0f,
       1.0f,
       0.0f,
       1.0f,
       1.0f,
       {1, 1, 1},
       {1, 1, 1}},
      {"no amplitude: the offset alone",
       0.3f,
       1.0f,
       1.0f,
       0.0f,
       0.0f,
       0.5f,
       1.0f,
       2.0f,
       {0, 0, 1},
       {0, 0, 2}},
      {"a zero axis", 0.3f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    time_ = c.time;
    m->speed = c.speed;
    m->waveFrequency = c.frequency;
    m->wavePhase = c.phase;
    m->waveAmplitude = c.amplitude;
    m->waveOffset = c.offset;
    m->baseValue = c.base;
    m->valueScale = c.scale;
    m->axis = c.axis;
    // No expected scale contains a 9, so an axis component that was skipped would show. In the
    // last row the zeros must really be written.
    object_->transform->local_scale = {9, 9, 9};
    script().Call(fn::PeriodicMoverA_ApplyOffset, m);
    ExpectScale(c.expected, c.what);
  }
}

// A class derived from PeriodicMoverA whose WaveValue is its own: ApplyOffset reaches it through
// the class table.
TEST_F(TransformBehavioursTest, AnOverriddenWaveValueIsWhatPeriodicMoverAWrites) {
  // The derived class adds no fields, so it keeps the instance size of its base. Only the
  // WaveValue entry, at the base's own slot, is replaced.
  managed::ClassDesc desc;
  desc.name = "Tests.FixedMover";
  desc.base_name = "PeriodicMoverA";
  desc.instance_size = sizeof(PeriodicMoverA);
  desc.virtuals = {{"WaveValue",
                    script().AddTypedDouble<float(uint32_t)>([](uint32_t) { return 4.0f; }), true,
                    kSlotPmaWaveValue}};
  const managed::ClassHandle cls = managed::RegisterClass(desc);
  const auto m =
      gref<PeriodicMoverA>(eng().scene().AddScript(object_, cls, &script().ctx())->wrapper);
  // No field is set before this call, so the expected 2 rests on the constructor's defaults: base
  // 1, scale 0.25 and axis (1, 1, 1).
  script().Call(fn::PeriodicMoverA_ApplyOffset, m);
  ExpectScale({2, 2, 2}, "1 + 0.25 * 4 along the default axis");
}

TEST_F(TransformBehavioursTest, PeriodicMoverBWritesTheAxisTimesTheSineOfSpeedTimesTime) {
  const auto m = AddBehaviourOf<PeriodicMoverB>(object_, "PeriodicMoverB");
  // With only y set, x and z must come out as zero whatever the sine is.
  m->axis = Vector3{0, 2, 0};
  struct Case {
    float time, speed;
    float y;
  };
  // Base 1 and scale 0.1 are the constructor's defaults. The first row is 2 * (1 + 0.1 * sin(0.5 *
  // 2)), about 2.168.
  const Case cases[] = {
      {0.5f, 2.0f, 2.0f * (1.0f + 0.1f * std::sin(1.0f))},
      {9.0f, 0.0f, 2.0f},  // no speed: base + scale * sin(0)
  };
  for (const Case& c : cases) {
    time_ = c.time;
    m->speed = c.speed;
    // The scale is not reset between the cases. The second gives exactly 2, so the mover writes a
    // fresh value and does not multiply what the first case left.
    script().Call(fn::PeriodicMoverB_ApplyOffset, m);
    ExpectScale({0, c.y, 0}, "");
  }
}

// Each Update multiplies the scale already there by one random factor. The factors 2, 0.5 and 3
// make 3 together, so (1, 2, 3) ends with 3 in x and 9 in z.
TEST_F(TransformBehavioursTest, TheRandomScalersCompoundTheirFactors) {
  std::vector<std::pair<float, float>> ranges;
  float next = 2.0f;
  // Both variables are captured by reference: the test chooses the next factor through next, and
  // ranges keeps the ends the scaler asked for. The factor returned does not depend on them.
  script().BindStub(stub::Random_RangeFloat, [&](float lo, float hi) {
    ranges.push_back({lo, hi});
    return next;
  });
  for (const char* cls : {"RandomScaleA", "RandomScaleB"}) {
    SCOPED_TRACE(cls);
    engine::GameObject* go = MakeObject(cls);
    go->transform->local_scale = {1, 2, 3};
    const auto s = AddBehaviourOf<RandomScaleA>(go, cls);  // both classes' layout
    s->factorMin = 0.5f;
    s->factorMax = 3.0f;
    ranges.clear();
    next = 2.0f;
    // Update is looked up by class name, so the second round runs RandomScaleB's own method
    // although the reference has RandomScaleA's type.
    script().Call(managed::MessageMethodOf(managed::FindClass(cls), "Update"), s);
    next = 0.5f;
    script().Call(managed::MessageMethodOf(managed::FindClass(cls), "Update"), s);
    next = 3.0f;
    script().Call(managed::MessageMethodOf(managed::FindClass(cls), "Update"), s);
    EXPECT_FLOAT_EQ(go->transform->local_scale.x, 3.0f);
    EXPECT_FLOAT_EQ(go->transform->local_scale.z, 9.0f);
    // Three equal pairs mean one random call for each Update, so all three axes share a factor,
    // with the minimum passed first.
    EXPECT_EQ(ranges, (std::vector<std::pair<float, float>>(3, {0.5f, 3.0f})));
  }
}

// No stub is bound here. Equal ends make the engine's random result certain, so the outcome can
// still be checked exactly.
TEST_F(TransformBehavioursTest, RandomScalersWithEqualEndsOnTheEnginesRandomSource) {
  const auto s = AddBehaviourOf<RandomScaleA>(object_, "RandomScaleA");
  object_->transform->local_scale = {1, 2, 3};
  s->factorMin = 1.0f;
  s->factorMax = 1.0f;
  script().Call(fn::RandomScaleA_ApplyFactor, s);
  ExpectScale({1, 2, 3}, "a factor of one");
  s->factorMin = 0.0f;
  s->factorMax = 0.0f;
  script().Call(fn::RandomScaleA_ApplyFactor, s);
  // The range is now 0 to 5 and the factor unknown, but the scale is already zero and no factor
  // can bring it back.
  s->factorMax = 5.0f;
  script().Call(fn::RandomScaleA_ApplyFactor, s);
  ExpectScale({0, 0, 0}, "zero stays zero");
}

// Each call moves by the full stepAmount, with no frame time in it: two calls at 0.5 give 1.
TEST_F(TransformBehavioursTest, TheConstantTransformsStepAlongTheirAxisEveryCall) {
  struct Case {
    const char* cls;
    float amount;
    engine::Vec3 after_two;
  };
  const Case cases[] = {
      {"ConstantTransformZ", 0.5f, {0, 0, 1}},
      {"ConstantTransformY", 0.5f, {0, 1, 0}},
      {"ConstantTransformY", 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::GameObject* go = MakeObject(c.cls);
    const auto t = AddBehaviourOf<ConstantTransformZ>(go, c.cls);  // both classes' layout
    t->stepAmount = c.amount;
    const uint32_t step = managed::MessageMethodOf(managed::FindClass(c.cls), "Update");
    scripting::StartStubCallRecord();
    script().Call(step, t);
    script().Call(step, t);
    const auto calls = scripting::StopStubCallRecord();
    // Counts the calls and not the movement, so the row with amount 0 shows that Translate is
    // called even when there is nowhere to go.
    EXPECT_EQ(CallsTo(calls, "UnityEngine.Transform::Translate(float,float,float)"), 2u) << c.cls;
    const engine::Vec3 p = go->transform->local_position;
    EXPECT_FLOAT_EQ(p.x, c.after_two.x) << c.cls;
    EXPECT_FLOAT_EQ(p.y, c.after_two.y) << c.cls;
    EXPECT_FLOAT_EQ(p.z, c.after_two.z) << c.cls;
  }
}

}  // namespace
}  // namespace late_test
