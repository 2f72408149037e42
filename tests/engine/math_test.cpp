// The engine's math through its guest addresses: Mathf, Vector3 and Vector2, Quaternion, the
// named colours, Ray and Matrix4x4.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "vector_near.h"
#include "script/abi.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// These four functions are called straight at their guest addresses, without the lookup by name
// that the other tests use.
constexpr uint32_t kQuaternionEuler = 0x8914C000;
constexpr uint32_t kClampInt = 0x8914C010;
constexpr uint32_t kRoundToInt = 0x8914C020;
constexpr uint32_t kClampFloat = 0x8914C030;

using Vec3Value = unity::Vector3;
using QuatValue = unity::Quaternion;

class MathTest : public EngineTest {
 protected:
  // Looks the function up on each call. The argument types are deduced from what is passed and
  // decide the registers, so they must match the signature: a float parameter needs 2.0f, since a
  // plain 2 would travel as an integer.
  template <typename R, typename... A>
  R Call(const char* name, A... args) {
    return script().Call<R>(Function(name), args...);
  }
  // A value in guest memory, for the members that take the address of their value.
  template <typename T>
  uint32_t Place(const T& value) {
    // Every call takes new memory, so a member that changes its value in place can't disturb a
    // value placed earlier.
    const uint32_t address = script().Alloc(sizeof(T));
    script::abi::WriteValue(address, value);
    return address;
  }
};

using engine_test::Host;
// Declaring this overload here would hide the Host functions of the enclosing namespace; the using
// line above keeps both within reach of a plain call.
engine::Quat Host(const QuatValue& q) { return {q.x, q.y, q.z, q.w}; }
// Two rotations that turn every vector alike (q and -q are the same rotation).
testing::AssertionResult SameRotation(engine::Quat a, engine::Quat b) {
  // The three axes are enough: a rotation is linear, so two that agree on the axes agree on every
  // vector. Comparing components instead would reject q against -q.
  for (const engine::Vec3 v :
       {engine::Vec3{1, 0, 0}, engine::Vec3{0, 1, 0}, engine::Vec3{0, 0, 1}}) {
    // Hands back the first mismatch with its own message, so the failure shows the vectors that
    // differ.
    if (auto near = Near(a.Rotate(v), b.Rotate(v), 1e-4f); !near) return near;
  }
  return testing::AssertionSuccess();
}

TEST_F(MathTest, EulerGivesTheEnginesRotation) {
  struct Case {
    float x, y, z;
  };
  // No turn, two turns about a single axis, and one that mixes all three with a negative angle,
  // where the order of the turns matters.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 180, 0}, Case{90, 0, 0}, Case{30, -45, 10}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    const QuatValue q = script().Call<QuatValue>(kQuaternionEuler, Vec3Value{c.x, c.y, c.z});
    // The engine's own function is the reference and the match is exact: the guest call must add
    // no rounding.
    const engine::Quat expected = engine::Quat::Euler(c.x, c.y, c.z);
    EXPECT_EQ(q.x.get(), expected.x);
    EXPECT_EQ(q.y.get(), expected.y);
    EXPECT_EQ(q.z.get(), expected.z);
    EXPECT_EQ(q.w.get(), expected.w);
  }
  // Half a turn about y.
  const QuatValue half = script().Call<QuatValue>(kQuaternionEuler, Vec3Value{0, 180, 0});
  // The quaternion holds half the angle: y is sin 90 = 1 and w is cos 90 = 0. A tolerance is
  // needed because 90 degrees in radians is not exact in floating point.
  EXPECT_NEAR(half.y.get(), 1.0f, 1e-6f);
  EXPECT_NEAR(half.w.get(), 0.0f, 1e-6f);
}

TEST_F(MathTest, ClampIntKeepsTheRange) {
  struct Case {
    int32_t v, lo, hi, expected;
  };
  // Inside, below and above the range. The last case has the smallest int32 against a lower limit
  // of 2000, where comparing by subtraction would overflow.
  for (const Case& c : {Case{5, 0, 10, 5}, Case{-3, 0, 10, 0}, Case{12, 0, 10, 10},
                        Case{std::numeric_limits<int32_t>::min(), 2000, 8000, 2000}}) {
    EXPECT_EQ(script().Call<int32_t>(kClampInt, c.v, c.lo, c.hi), c.expected) << c.v;
  }
}

// Floats travel in f1 to f3 and the result comes back in f1.
TEST_F(MathTest, ClampFloatKeepsTheRange) {
  struct Case {
    float v, lo, hi, expected;
  };
  // The fourth case has a range that doesn't begin at 0. In the last one -0.0 equals 0 in the
  // comparison, so either sign of zero passes.
  for (const Case& c : {Case{0.25f, 0, 1, 0.25f}, Case{-0.5f, 0, 1, 0}, Case{1.5f, 0, 1, 1},
                        Case{20000, 25000, 60000, 25000}, Case{-0.0f, 0, 1, 0}}) {
    EXPECT_EQ(script().Call<float>(kClampFloat, c.v, c.lo, c.hi), c.expected) << c.v;
  }
}

TEST_F(MathTest, RoundToIntRoundsHalvesToEvenAndSaturates) {
  struct Case {
    float v;
    int32_t expected;
  };
  // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. 3e9 doesn't fit
  // an int32 and stops at the largest one instead of wrapping to a negative number.
  for (const Case& c : {Case{2.4f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-1.5f, -2},
                        Case{19.6f, 20}, Case{3e9f, std::numeric_limits<int32_t>::max()}}) {
    EXPECT_EQ(script().Call<int32_t>(kRoundToInt, c.v), c.expected) << c.v;
  }
}

// --- Mathf ---

TEST_F(MathTest, MathfFunctionsOfOneAndTwoValues) {
  struct Case {
    const char* name;
    float a, b, expected;
  };
  // Repeat keeps the result from 0 up to, but not including, the length: -10 in 360 is -10 + 360 =
  // 350, and 720 is 0, not 360. A plain remainder would leave -10 negative.
  const Case cases[] = {
      // The power is the double power of the widened arguments, rounded once.
      {"UnityEngine.Mathf::Pow(float,float)", 2.0f, 0.5f, static_cast<float>(std::pow(2.0, 0.5))},
      {"UnityEngine.Mathf::Pow(float,float)", 1.1f, 7.3f,
       static_cast<float>(std::pow(double{1.1f}, double{7.3f}))},
      {"UnityEngine.Mathf::Pow(float,float)", 10.0f, -2.0f, static_cast<float>(0.01)},
      {"UnityEngine.Mathf::Pow(float,float)", 0.0f, 0.0f, 1.0f},
      {"UnityEngine.Mathf::Repeat(float,float)", 370.0f, 360.0f, 10.0f},
      {"UnityEngine.Mathf::Repeat(float,float)", -10.0f, 360.0f, 350.0f},
      {"UnityEngine.Mathf::Repeat(float,float)", 720.0f, 360.0f, 0.0f},
      {"UnityEngine.Mathf::Repeat(float,float)", 2.5f, 1.0f, 0.5f},
      {"UnityEngine.Mathf::Min(float,float)", 3.0f, -1.0f, -1.0f},
      {"UnityEngine.Mathf::Max(float,float)", 3.0f, -1.0f, 3.0f},
  };
  for (const Case& c : cases) {
    // Compared exactly, so a Pow worked out in single precision could differ in the last bit and
    // fail.
    EXPECT_EQ(Call<float>(c.name, c.a, c.b), c.expected) << c.name << " " << c.a << " " << c.b;
  }
  struct One {
    const char* name;
    float v, expected;
  };
  // Round is given 3e9 because its result is a float: it must not pass through an int32, which
  // can't hold that value. The roots and angles expect the double result rounded once to float.
  const One ones[] = {
      {"UnityEngine.Mathf::Abs(float)", -2.5f, 2.5f},
      {"UnityEngine.Mathf::Round(float)", 2.5f, 2.0f},  // halves to even, and stays a float
      {"UnityEngine.Mathf::Round(float)", 3.5f, 4.0f},
      {"UnityEngine.Mathf::Round(float)", -1.6f, -2.0f},
      {"UnityEngine.Mathf::Round(float)", 0.49f, 0.0f},
      {"UnityEngine.Mathf::Round(float)", 3e9f, 3e9f},
      {"UnityEngine.Mathf::Clamp01(float)", 1.5f, 1.0f},
      {"UnityEngine.Mathf::Clamp01(float)", -0.5f, 0.0f},
      {"UnityEngine.Mathf::Sqrt(float)", 2.0f, static_cast<float>(std::sqrt(2.0))},
      {"UnityEngine.Mathf::Sin(float)", 0.5f, static_cast<float>(std::sin(0.5))},
      {"UnityEngine.Mathf::Cos(float)", 0.5f, static_cast<float>(std::cos(0.5))},
      {"UnityEngine.Mathf::Asin(float)", 0.5f, static_cast<float>(std::asin(0.5))},
  };
  for (const One& c : ones) EXPECT_EQ(Call<float>(c.name, c.v), c.expected) << c.name << " " << c.v;
}

TEST_F(MathTest, LerpAndLerpAngleClampTheFractionAndLerpAngleGoesTheShortWay) {
  struct Case {
    const char* name;
    float a, b, t, expected;
  };
  // LerpAngle first brings the difference into half a turn. From 350 to 10 that is -340 + 360 =
  // 20, and half of it gives 360; from 10 to 350 it is -20, giving 0. The result is not brought
  // back into 0 to 360, as 360 and -90 show.
  const Case cases[] = {
      {"UnityEngine.Mathf::Lerp(float,float,float)", 0, 10, 0.25f, 2.5f},
      {"UnityEngine.Mathf::Lerp(float,float,float)", 0, 10, -1, 0},
      {"UnityEngine.Mathf::Lerp(float,float,float)", 0, 10, 2, 10},
      {"UnityEngine.Mathf::Lerp(float,float,float)", 4, -4, 0.5f, 0},
      {"UnityEngine.Mathf::LerpAngle(float,float,float)", 350, 10, 0.5f, 360},
      {"UnityEngine.Mathf::LerpAngle(float,float,float)", 10, 350, 0.5f, 0},
      {"UnityEngine.Mathf::LerpAngle(float,float,float)", 0, 90, 2, 90},
      {"UnityEngine.Mathf::LerpAngle(float,float,float)", 0, 270, 1, -90},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Call<float>(c.name, c.a, c.b, c.t), c.expected)
        << c.name << " " << c.a << " " << c.b << " " << c.t;
  }
}

TEST_F(MathTest, SmoothDampApproachesWithoutOvershootAndKeepsTheCallersVelocity) {
  eng().time().delta_time = 0.02f;
  // The velocity is passed by reference, so the function gets a guest address and both reads and
  // writes the float there. That memory carries the motion from one call to the next.
  const uint32_t velocity = script().Alloc(4);
  script().Write<float>(velocity, 0.0f);
  const char* damp = "UnityEngine.Mathf::SmoothDamp(float,float,float&,float)";
  float value = 0.0f, previous = 0.0f;
  // Each result is the next call's starting value, with the velocity kept between them. 200 frames
  // of 0.02 are 4 seconds, more than 13 times the smoothing time of 0.3, so the value has settled
  // by the end.
  for (int i = 0; i < 200; ++i) {
    value = Call<float>(damp, value, 10.0f, velocity, 0.3f);
    // Never moving back and never passing 10 are checked at every step, since an overshoot that
    // later settled would not show in the final value. The asserts stop at the first bad step.
    ASSERT_GE(value, previous) << i;
    ASSERT_LE(value, 10.0f) << i;
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  EXPECT_GE(script().Read<float>(velocity), 0.0f);
  // The first step from rest moves a little and leaves a positive velocity behind.
  script().Write<float>(velocity, 0.0f);
  // The velocity was put back to 0 just before; what the loop left there would be carried into
  // this step.
  const float first = Call<float>(damp, 0.0f, 10.0f, velocity, 0.3f);
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  EXPECT_GT(script().Read<float>(velocity), 0.0f);
  // With no frame time nothing moves and the velocity stays a number.
  eng().time().delta_time = 0.0f;
  // The value is already at its target and the frame lasts no time. A velocity taken as distance
  // over time would be 0 / 0 here, which is not a number and would spoil every later call.
  EXPECT_EQ(Call<float>(damp, 3.0f, 3.0f, velocity, 0.3f), 3.0f);
  EXPECT_FALSE(std::isnan(script().Read<float>(velocity)));
}

TEST_F(MathTest, SmoothDampAngleTakesTheShorterWayAndHonoursTheSpeedLimit) {
  eng().time().delta_time = 0.02f;
  const uint32_t velocity = script().Alloc(4);
  const char* damp = "UnityEngine.Mathf::SmoothDampAngle(float,float,float&,float,float)";
  // From 350 toward 10 the way up (through 360), not down through 180.
  script().Write<float>(velocity, 0.0f);
  // The target 10 counts as 370, 20 degrees ahead, so the result lies above 350 and is not
  // wrapped. The limit of 1e6 is high enough to play no part.
  const float up = Call<float>(damp, 350.0f, 10.0f, velocity, 0.1f, 1e6f);
  EXPECT_GT(up, 350.0f);
  EXPECT_GT(script().Read<float>(velocity), 0.0f);
  // Cleared again, because the call before left an upward velocity that would work against this
  // downward turn.
  script().Write<float>(velocity, 0.0f);
  // The mirrored case: 350 counts as -10, so the angle falls from 10.
  const float down = Call<float>(damp, 10.0f, 350.0f, velocity, 0.1f, 1e6f);
  EXPECT_LT(down, 10.0f);
  // A low speed limit makes the step smaller.
  script().Write<float>(velocity, 0.0f);
  const float limited = Call<float>(damp, 0.0f, 90.0f, velocity, 0.1f, 10.0f);
  script().Write<float>(velocity, 0.0f);
  // Same start, target and resting velocity as the limited call; only the speed limit differs, so
  // it alone accounts for the smaller step.
  const float free = Call<float>(damp, 0.0f, 90.0f, velocity, 0.1f, 1e6f);
  EXPECT_GT(limited, 0.0f);
  EXPECT_LT(limited, free);
}

// --- Vector3 and Vector2 ---

TEST_F(MathTest, NormalisingATinyVectorGivesZero) {
  struct Case {
    Vec3Value v;
    engine::Vec3 expected;
  };
  // A vector no longer than 1e-5 becomes zero rather than being divided by a tiny length. 1e-5
  // itself still gives zero, while 2e-5 gives a full unit vector. The zero vector takes the same
  // way and never divides by 0.
  const Case cases[] = {
      {{0, 3, 4}, {0, 0.6f, 0.8f}}, {{1e-6f, 0, 0}, {0, 0, 0}},
      {{1e-5f, 0, 0}, {0, 0, 0}},  // not above the limit
      {{2e-5f, 0, 0}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(Host(c.v)));
    EXPECT_TRUE(
        Near(Host(Call<Vec3Value>("UnityEngine.Vector3::Normalize(Vector3)", c.v)), c.expected));
    // The property is read before Normalize(), which overwrites the value at this address.
    const uint32_t at = Place(c.v);
    EXPECT_TRUE(Near(Host(Call<Vec3Value>("UnityEngine.Vector3::get_normalized", at)), c.expected));
    // Normalize() changes the value where it lies.
    Call<void>("UnityEngine.Vector3::Normalize()", at);
    // Normalize() returns nothing, so its result is read back from guest memory.
    EXPECT_TRUE(Near(Host(script::abi::ReadValue<Vec3Value>(at)), c.expected));
  }
  // Sides of 3 and 4 give exactly 5, and 9 + 16 gives 25, so no tolerance is needed.
  const uint32_t at = Place(Vec3Value{0, 3, 4});
  EXPECT_EQ(Call<float>("UnityEngine.Vector3::get_magnitude", at), 5.0f);
  EXPECT_EQ(Call<float>("UnityEngine.Vector3::get_sqrMagnitude", at), 25.0f);
  const unity::Vector2 v2 = Call<unity::Vector2>("UnityEngine.Vector2::get_normalized",
                                                 Place(unity::Vector2{-3.0f, 4.0f}));
  EXPECT_FLOAT_EQ(v2.x.get(), -0.6f);
  EXPECT_FLOAT_EQ(v2.y.get(), 0.8f);
  // Vector2 has a lower limit on the length as well: 1e-6 gives zero, not a unit vector.
  const unity::Vector2 tiny = Call<unity::Vector2>("UnityEngine.Vector2::get_normalized",
                                                   Place(unity::Vector2{1e-6f, 0.0f}));
  EXPECT_EQ(tiny.x.get(), 0.0f);
  // Vector2 values travel in one register each: start minus end.
  const unity::Vector2 d =
      Call<unity::Vector2>("UnityEngine.Vector2::op_Subtraction(Vector2,Vector2)",
                           unity::Vector2{5, 1}, unity::Vector2{2, 3});
  // 5 - 2 and 1 - 3: operands in the wrong order would turn both signs.
  EXPECT_EQ(d.x.get(), 3.0f);
  EXPECT_EQ(d.y.get(), -2.0f);
  const unity::Vector2 sum = Call<unity::Vector2>(
      "UnityEngine.Vector2::op_Addition(Vector2,Vector2)", unity::Vector2{5, 1}, unity::Vector2{2, 3});
  EXPECT_EQ(sum.x.get(), 7.0f);
  EXPECT_EQ(sum.y.get(), 4.0f);
}

TEST_F(MathTest, VectorOperatorsAndConstants) {
  // The negative y in b makes a lost sign show in the sums and products.
  const Vec3Value a{1, 2, 3}, b{4, -5, 6};
  struct Case {
    const char* name;
    Vec3Value result;
    engine::Vec3 expected;
  };
  // The calls run while the table is built; the loop below just compares, and names the failing
  // entry. Project takes the part along the second vector: (3,4,0) on (2,0,0) is 6 / 4 = 1.5 times
  // (2,0,0), which is (3,0,0). On a zero vector that division would be by 0, so the result is zero
  // by rule.
  const Case cases[] = {
      {"op_Addition",
       Call<Vec3Value>("UnityEngine.Vector3::op_Addition(Vector3,Vector3)", a, b),
       {5, -3, 9}},
      {"op_Subtraction",
       Call<Vec3Value>("UnityEngine.Vector3::op_Subtraction(Vector3,Vector3)", a, b),
       {-3, 7, -3}},
      {"op_UnaryNegation",
       Call<Vec3Value>("UnityEngine.Vector3::op_UnaryNegation(Vector3)", a),
       {-1, -2, -3}},
      {"v*f",
       Call<Vec3Value>("UnityEngine.Vector3::op_Multiply(Vector3,float)", a, 2.0f),
       {2, 4, 6}},
      {"f*v",
       Call<Vec3Value>("UnityEngine.Vector3::op_Multiply(float,Vector3)", 2.0f, a),
       {2, 4, 6}},
      {"op_Division",
       Call<Vec3Value>("UnityEngine.Vector3::op_Division(Vector3,float)", a, 2.0f),
       {0.5f, 1, 1.5f}},
      {"Cross",
       Call<Vec3Value>("UnityEngine.Vector3::Cross(Vector3,Vector3)", Vec3Value{1, 0, 0},
                       Vec3Value{0, 1, 0}),
       {0, 0, 1}},
      {"Scale", Call<Vec3Value>("UnityEngine.Vector3::Scale(Vector3,Vector3)", a, b), {4, -10, 18}},
      {"Project",
       Call<Vec3Value>("UnityEngine.Vector3::Project(Vector3,Vector3)", Vec3Value{3, 4, 0},
                       Vec3Value{2, 0, 0}),
       {3, 0, 0}},
      {"Project on zero",
       Call<Vec3Value>("UnityEngine.Vector3::Project(Vector3,Vector3)", a, Vec3Value{0, 0, 0}),
       {0, 0, 0}},
      {"zero", Call<Vec3Value>("UnityEngine.Vector3::get_zero"), {0, 0, 0}},
      {"one", Call<Vec3Value>("UnityEngine.Vector3::get_one"), {1, 1, 1}},
      {"up", Call<Vec3Value>("UnityEngine.Vector3::get_up"), {0, 1, 0}},
      {"down", Call<Vec3Value>("UnityEngine.Vector3::get_down"), {0, -1, 0}},
      {"right", Call<Vec3Value>("UnityEngine.Vector3::get_right"), {1, 0, 0}},
      {"left", Call<Vec3Value>("UnityEngine.Vector3::get_left"), {-1, 0, 0}},
      {"forward", Call<Vec3Value>("UnityEngine.Vector3::get_forward"), {0, 0, 1}},
      {"back", Call<Vec3Value>("UnityEngine.Vector3::get_back"), {0, 0, -1}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(Host(c.result), c.expected)) << c.name;
  // 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_EQ(Call<float>("UnityEngine.Vector3::Dot(Vector3,Vector3)", a, b), 12.0f);
  EXPECT_EQ(Call<float>("UnityEngine.Vector3::Distance(Vector3,Vector3)", Vec3Value{0, 0, 0},
                        Vec3Value{0, 3, 4}),
            5.0f);
  // == and != compare approximately.
  struct Equality {
    Vec3Value b;
    bool equal;
  };
  // A difference of about 1e-6 still counts as equal and one of 1e-4 doesn't, so the limit lies
  // between them.
  for (const Equality& e : {Equality{{1, 2, 3}, true}, Equality{{1, 2, 3.000001f}, true},
                            Equality{{1, 2, 3.0001f}, false}}) {
    EXPECT_EQ(Call<bool>("UnityEngine.Vector3::op_Equality(Vector3,Vector3)", a, e.b), e.equal);
    // Asked separately, because != must be the exact opposite of == on both sides of the limit.
    EXPECT_EQ(Call<bool>("UnityEngine.Vector3::op_Inequality(Vector3,Vector3)", a, e.b), !e.equal);
  }
}

TEST_F(MathTest, AnglesAndInterpolationsBetweenVectors) {
  struct AngleCase {
    Vec3Value from, to;
    float degrees;
  };
  // Lengths don't count: opposite vectors of length 1 and 2 are 180 degrees apart, and parallel
  // ones of different length are 0 apart. A zero vector has no direction and gives 0, not a
  // division by 0.
  for (const AngleCase& c :
       {AngleCase{{1, 0, 0}, {0, 1, 0}, 90}, AngleCase{{1, 0, 0}, {-2, 0, 0}, 180},
        AngleCase{{1, 1, 0}, {3, 3, 0}, 0}, AngleCase{{0, 0, 0}, {1, 0, 0}, 0},
        AngleCase{{1, 0, 0}, {1, 1, 0}, 45}}) {
    EXPECT_NEAR(Call<float>("UnityEngine.Vector3::Angle(Vector3,Vector3)", c.from, c.to), c.degrees,
                1e-3f)
        << Show(Host(c.from)) << " " << Show(Host(c.to));
  }
  const char* lerp = "UnityEngine.Vector3::Lerp(Vector3,Vector3,float)";
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>(lerp, Vec3Value{0, 0, 0}, Vec3Value{2, 4, 6}, 0.5f)), {1, 2, 3}));
  // A fraction of 3 is cut to 1 and gives the end point, not a point beyond it.
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>(lerp, Vec3Value{0, 0, 0}, Vec3Value{2, 4, 6}, 3.0f)), {2, 4, 6}));
  // Slerp turns the direction along the arc and blends the length: halfway from x (length 1)
  // to z (length 2) is the diagonal at length 1.5.
  const float d = 1.5f / std::sqrt(2.0f);
  EXPECT_TRUE(Near(Host(Call<Vec3Value>("UnityEngine.Vector3::Slerp(Vector3,Vector3,float)",
                                        Vec3Value{1, 0, 0}, Vec3Value{0, 0, 2}, 0.5f)),
                   {d, 0, d}, 1e-4f));
  // RotateTowards turns by at most the angle and changes the length by at most the limit.
  const char* rotate = "UnityEngine.Vector3::RotateTowards(Vector3,Vector3,float,float)";
  // In radians. The full turn from x to z is twice this, so the result stops halfway round, while
  // the length goes from 1 to 1.5 on its way to 3.
  const float quarter = engine::kPi / 4;
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>(rotate, Vec3Value{1, 0, 0}, Vec3Value{0, 0, 3}, quarter, 0.5f)),
           engine::Vec3{std::cos(quarter), 0, std::sin(quarter)} * 1.5f, 1e-4f));
  // Both limits exceed what is needed, 10 radians against a quarter turn and 1000 against 2, and
  // the result must stop at the target.
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>(rotate, Vec3Value{1, 0, 0}, Vec3Value{0, 0, 3}, 10.0f, 1000.0f)),
           {0, 0, 3}, 1e-4f));
  // From zero only the length can move.
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>(rotate, Vec3Value{0, 0, 0}, Vec3Value{0, 0, 3}, 1.0f, 1.0f)),
           {0, 0, 1}));
}

// --- Quaternion ---

TEST_F(MathTest, RotationsFromAxesDirectionsAndViews) {
  // Compared with a default engine::Quat, which is the identity.
  const QuatValue identity = Call<QuatValue>("UnityEngine.Quaternion::get_identity");
  EXPECT_EQ(Host(identity), (engine::Quat{}));
  EXPECT_EQ(Host(Call<QuatValue>("UnityEngine.Quaternion::Euler(float,float,float)", 30.0f, -45.0f,
                                 10.0f)),
            engine::Quat::Euler(30, -45, 10));
  // A rotation is judged by where it takes one vector, which leaves the sign of the quaternion
  // free.
  struct Turn {
    const char* what;
    QuatValue q;
    engine::Vec3 from, to;
  };
  // The axes and directions have lengths of 2, 3 and 5, so the functions must normalise them. Two
  // entries are degenerate: x to minus x has no single axis, as the cross product is zero, and
  // looking up with the default up leaves no sideways direction. Both must still give a usable
  // rotation. LookRotation turns z to the given direction.
  const Turn turns[] = {
      {"a quarter about up",
       Call<QuatValue>("UnityEngine.Quaternion::AngleAxis(float,Vector3)", 90.0f,
                       Vec3Value{0, 2, 0}),
       {0, 0, 1},
       {1, 0, 0}},
      {"from forward to up",
       Call<QuatValue>("UnityEngine.Quaternion::FromToRotation(Vector3,Vector3)",
                       Vec3Value{0, 0, 1}, Vec3Value{0, 5, 0}),
       {0, 0, 1},
       {0, 1, 0}},
      {"from x to minus x",
       Call<QuatValue>("UnityEngine.Quaternion::FromToRotation(Vector3,Vector3)",
                       Vec3Value{1, 0, 0}, Vec3Value{-1, 0, 0}),
       {1, 0, 0},
       {-1, 0, 0}},
      {"looking along x",
       Call<QuatValue>("UnityEngine.Quaternion::LookRotation(Vector3)", Vec3Value{3, 0, 0}),
       {0, 0, 1},
       {1, 0, 0}},
      {"looking along x keeps up",
       Call<QuatValue>("UnityEngine.Quaternion::LookRotation(Vector3)", Vec3Value{3, 0, 0}),
       {0, 1, 0},
       {0, 1, 0}},
      {"looking down with up along z",
       Call<QuatValue>("UnityEngine.Quaternion::LookRotation(Vector3,Vector3)", Vec3Value{0, -1, 0},
                       Vec3Value{0, 0, 1}),
       {0, 1, 0},
       {0, 0, 1}},
      {"looking up along up",
       Call<QuatValue>("UnityEngine.Quaternion::LookRotation(Vector3)", Vec3Value{0, 1, 0}),
       {0, 0, 1},
       {0, 1, 0}},
  };
  for (const Turn& t : turns) {
    // The guest product of rotation and vector does the turning, so it is tested along with each
    // constructor.
    const Vec3Value turned =
        Call<Vec3Value>("UnityEngine.Quaternion::op_Multiply(Quaternion,Vector3)", t.q,
                        Vec3Value{t.from.x, t.from.y, t.from.z});
    EXPECT_TRUE(Near(Host(turned), t.to, 1e-5f)) << t.what;
  }
  // No rotation for nothing to look along.
  EXPECT_EQ(
      Host(Call<QuatValue>("UnityEngine.Quaternion::LookRotation(Vector3)", Vec3Value{0, 0, 0})),
      (engine::Quat{}));
  const QuatValue q =
      Call<QuatValue>("UnityEngine.Quaternion::Euler(Vector3)", Vec3Value{20, 70, -30});
  const QuatValue inverse = Call<QuatValue>("UnityEngine.Quaternion::Inverse(Quaternion)", q);
  // A rotation followed by its inverse must leave every vector where it was.
  EXPECT_TRUE(
      SameRotation(Host(Call<QuatValue>(
                       "UnityEngine.Quaternion::op_Multiply(Quaternion,Quaternion)", q, inverse)),
                   engine::Quat{}));
  // The product applies the right-hand rotation first.
  const QuatValue yaw =
      Call<QuatValue>("UnityEngine.Quaternion::Euler(Vector3)", Vec3Value{0, 90, 0});
  const QuatValue pitch =
      Call<QuatValue>("UnityEngine.Quaternion::Euler(Vector3)", Vec3Value{90, 0, 0});
  // The order shows with these two: pitch takes forward (0,0,1) to (0,-1,0), which yaw leaves
  // alone. The other way round, yaw would take it to (1,0,0) and pitch would leave that alone.
  const QuatValue both =
      Call<QuatValue>("UnityEngine.Quaternion::op_Multiply(Quaternion,Quaternion)", yaw, pitch);
  EXPECT_TRUE(Near(Host(both).Rotate({0, 0, 1}), Host(yaw).Rotate(Host(pitch).Rotate({0, 0, 1}))));
}

TEST_F(MathTest, SlerpHalfwayAndClamped) {
  const QuatValue a = Call<QuatValue>("UnityEngine.Quaternion::get_identity");
  const QuatValue b =
      Call<QuatValue>("UnityEngine.Quaternion::Euler(Vector3)", Vec3Value{0, 90, 0});
  const char* slerp = "UnityEngine.Quaternion::Slerp(Quaternion,Quaternion,float)";
  // Half of a 90 degree turn about y is 45 degrees.
  EXPECT_TRUE(
      SameRotation(Host(Call<QuatValue>(slerp, a, b, 0.5f)), engine::Quat::Euler(0, 45, 0)));
  // Fractions of 2 and -1 are cut to 1 and 0, giving the two ends.
  EXPECT_TRUE(SameRotation(Host(Call<QuatValue>(slerp, a, b, 2.0f)), Host(b)));
  EXPECT_TRUE(SameRotation(Host(Call<QuatValue>(slerp, a, b, -1.0f)), Host(a)));
  // The shorter arc: toward -b (the same rotation) it goes the same way.
  const QuatValue minus_b{-b.x.get(), -b.y.get(), -b.z.get(), -b.w.get()};
  // Every component of b is negated, which makes the dot product with a negative. Without turning
  // one of them round first, the blend would go the long way and not pass through 45 degrees.
  EXPECT_TRUE(
      SameRotation(Host(Call<QuatValue>(slerp, a, minus_b, 0.5f)), engine::Quat::Euler(0, 45, 0)));
}

TEST_F(MathTest, EulerAnglesOfARotationGiveItBack) {
  struct Case {
    engine::Vec3 angles, expected;
  };
  // Angles come back between 0 and 360: -45 as 315 and -30 as 330. The other entries are already
  // in that range and must return as they went in.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{30, -45, 10}, {30, 315, 10}}, {{-30, 0, 0}, {330, 0, 0}},
      {{0, 180, 0}, {0, 180, 0}}, {{10, 20, 30}, {10, 20, 30}},   {{45, 90, 135}, {45, 90, 135}},
  };
  for (const Case& c : cases) {
    const engine::Quat q = engine::Quat::Euler(c.angles);
    // The getter takes the address of its quaternion, so the value is placed in guest memory
    // first.
    const Vec3Value e = Call<Vec3Value>("UnityEngine.Quaternion::get_eulerAngles",
                                        Place(QuatValue{q.x, q.y, q.z, q.w}));
    EXPECT_TRUE(Near(Host(e), c.expected, 2e-3f)) << Show(c.angles);
  }
  // Straight up or down the y and z turns are one: the angles still give the rotation back.
  for (const engine::Vec3 angles : {engine::Vec3{90, 30, 0}, engine::Vec3{-90, 0, 40}}) {
    const engine::Quat q = engine::Quat::Euler(angles);
    const Vec3Value e = Call<Vec3Value>("UnityEngine.Quaternion::get_eulerAngles",
                                        Place(QuatValue{q.x, q.y, q.z, q.w}));
    // Here the rotations are compared and not the angles: at 90 degrees of x a turn can be split
    // between y and z in many ways, and any split that gives the same rotation is right.
    EXPECT_TRUE(SameRotation(engine::Quat::Euler(Host(e)), q)) << Show(angles);
  }
}

// --- Colours, rays, matrices ---

TEST_F(MathTest, NamedColoursAndTheirProduct) {
  using Colour = unity::Colour;
  struct Case {
    const char* name;
    engine::Color expected;
  };
  // Yellow is Unity's own shade, not (1,1,0): green is 235/255 and blue 4/255. Black is opaque,
  // while clear has an alpha of 0; both spellings of gray are there.
  const Case cases[] = {
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"clear", {0, 0, 0, 0}},
      {"yellow", {1, 0.921568632f, 0.0156862754f, 1}},
  };
  for (const Case& c : cases) {
    // The joined name is a temporary that lives until the end of this statement, long enough for
    // the call that uses its characters.
    const Colour got = Call<Colour>((std::string("UnityEngine.Color::get_") + c.name).c_str());
    EXPECT_EQ((engine::Color{got.r, got.g, got.b, got.a}), c.expected) << c.name;
  }
  const Colour tinted =
      Call<Colour>("UnityEngine.Color::op_Multiply(Color,Color)", Colour{0.5f, 1.0f, 0.25f, 1.0f},
                   Colour{1.0f, 0.0f, 0.5f, 0.5f});
  // The product goes component by component and includes alpha. These factors are powers of two or
  // zero, so the result is exact.
  EXPECT_EQ((engine::Color{tinted.r, tinted.g, tinted.b, tinted.a}),
            (engine::Color{0.5f, 0.0f, 0.125f, 0.5f}));
}

TEST_F(MathTest, ARayNormalisesItsDirectionAndGivesPointsAlongIt) {
  // A ray is a value type: the constructor fills memory that the caller provides, and GetPoint
  // reads from the same address.
  const uint32_t ray = script().Alloc(sizeof(unity::Ray));
  Call<void>("UnityEngine.Ray::.ctor(Vector3,Vector3)", ray, Vec3Value{1, 2, 3},
             Vec3Value{0, 0, 5});
  const unity::Ray r = script::abi::ReadValue<unity::Ray>(ray);
  EXPECT_TRUE(Near(Host(r.origin), {1, 2, 3}));
  // The direction of length 5 is stored with length 1, so a distance given to GetPoint counts in
  // units: 4 along it is z = 3 + 4 = 7, not 3 + 20 = 23.
  EXPECT_TRUE(Near(Host(r.direction), {0, 0, 1}));
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>("UnityEngine.Ray::GetPoint(float)", ray, 4.0f)), {1, 2, 7}));
  // A negative distance is not cut to 0; it gives the point behind the origin, z = 3 - 1 = 2.
  EXPECT_TRUE(
      Near(Host(Call<Vec3Value>("UnityEngine.Ray::GetPoint(float)", ray, -1.0f)), {1, 2, 2}));
}

// The guest value lies by column: the fourth four floats are the translation.
TEST_F(MathTest, AMatrixTransformsPointsAndDirectionsAndIsStoredByColumn) {
  // TRS scales first, then rotates, then moves. The scale of 2 and the quarter turn about y make
  // each step visible in the results below.
  const engine::Mat4 m = engine::Mat4::TRS({10, 20, 30}, engine::Quat::Euler(0, 90, 0), {2, 2, 2});
  unity::Matrix4x4 guest;
  for (int row = 0; row < 4; ++row) {
    // The engine's matrix is indexed by row first and the guest's by column first, so the indexes
    // change places.
    for (int column = 0; column < 4; ++column) guest.m[column][row] = m.m[row][column];
  }
  const uint32_t at = Place(guest);
  // 48 bytes are twelve floats, three whole columns, so this is the first float of the fourth: the
  // x of the translation.
  EXPECT_EQ(script().Read<float>(at + 48), 10.0f);
  // (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved by (10,20,30), giving (12,20,30).
  EXPECT_TRUE(Near(Host(Call<Vec3Value>("UnityEngine.Matrix4x4::MultiplyPoint3x4(Vector3)", at,
                                        Vec3Value{0, 0, 1})),
                   {12, 20, 30}));
  // (1,0,0) becomes (2,0,0), then (0,0,-2), then (10,20,28). The bottom row of a TRS matrix is
  // (0,0,0,1), so the full product divides by 1 here.
  EXPECT_TRUE(Near(Host(Call<Vec3Value>("UnityEngine.Matrix4x4::MultiplyPoint(Vector3)", at,
                                        Vec3Value{1, 0, 0})),
                   {10, 20, 28}));
  // A direction is scaled and turned but not moved: the same input as the first point gives
  // (2,0,0), without the translation.
  EXPECT_TRUE(Near(Host(Call<Vec3Value>("UnityEngine.Matrix4x4::MultiplyVector(Vector3)", at,
                                        Vec3Value{0, 0, 1})),
                   {2, 0, 0}));
}

}  // namespace
}  // namespace engine_test
