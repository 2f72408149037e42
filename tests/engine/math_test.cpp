// The rotation from Euler angles and the clamps and rounding of Mathf, through their guest
// addresses.
#include <cstdint>
#include <limits>

#include "engine_fixture.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

constexpr uint32_t kQuaternionEuler = 0x8914C000;
constexpr uint32_t kClampInt = 0x8914C010;
constexpr uint32_t kRoundToInt = 0x8914C020;
constexpr uint32_t kClampFloat = 0x8914C030;

using Vec3Value = unity::Vector3;
using QuatValue = unity::Quaternion;

class MathTest : public EngineTest {};

TEST_F(MathTest, EulerGivesTheEnginesRotation) {
  struct Case {
    float x, y, z;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 180, 0}, Case{90, 0, 0}, Case{30, -45, 10}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    const QuatValue q = script().Call<QuatValue>(kQuaternionEuler, Vec3Value{c.x, c.y, c.z});
    const engine::Quat expected = engine::Quat::Euler(c.x, c.y, c.z);
    EXPECT_EQ(q.x.get(), expected.x);
    EXPECT_EQ(q.y.get(), expected.y);
    EXPECT_EQ(q.z.get(), expected.z);
    EXPECT_EQ(q.w.get(), expected.w);
  }
  // Half a turn about y.
  const QuatValue half = script().Call<QuatValue>(kQuaternionEuler, Vec3Value{0, 180, 0});
  EXPECT_NEAR(half.y.get(), 1.0f, 1e-6f);
  EXPECT_NEAR(half.w.get(), 0.0f, 1e-6f);
}

TEST_F(MathTest, ClampIntKeepsTheRange) {
  struct Case {
    int32_t v, lo, hi, expected;
  };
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
  for (const Case& c : {Case{2.4f, 2}, Case{2.5f, 2}, Case{3.5f, 4}, Case{-1.5f, -2},
                        Case{19.6f, 20}, Case{3e9f, std::numeric_limits<int32_t>::max()}}) {
    EXPECT_EQ(script().Call<int32_t>(kRoundToInt, c.v), c.expected) << c.v;
  }
}

}  // namespace
}  // namespace engine_test
