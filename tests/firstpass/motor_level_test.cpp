// The stand-in level of the walking-character tests (data/scenes/MotorLevel): where its floor,
// step, platform and steep slope are, as a ray cast straight down finds them.
#include <cmath>
#include <vector>

#include "firstpass_fixture.h"
#include "player/engine/physics.h"

namespace firstpass_test {
namespace {

class MotorLevelTest : public FirstpassFixture {};

TEST_F(MotorLevelTest, TheFloorStepPlatformAndSlopeLieWhereTheTestsExpectThem) {
  ASSERT_TRUE(eng().scenes().LoadSceneNow("MotorLevel", &script().ctx()))
      << eng().scenes().last_error().message;
  struct Case {
    const char* what;
    float x, z;
    float top;  // the height of the surface below (the slope's at its centre line)
    float normal_y;
  };
  const float slope_normal_y = std::cos(60.0f * 3.14159265f / 180.0f);
  for (const Case& c : std::vector<Case>{{"floor", 0.0f, -100.0f, 0.0f, 1.0f},
                                         {"step", 0.0f, 30.0f, 0.2f, 1.0f},
                                         {"platform", -60.0f, 0.0f, 1.0f, 1.0f},
                                         {"slope", 60.0f, 0.0f, 1.0f, slope_normal_y}}) {
    engine::RaycastResult hit;
    ASSERT_TRUE(eng().physics().Raycast({c.x, 30.0f, c.z}, {0.0f, -1.0f, 0.0f}, 100.0f,
                                        0xFFFFFFFFu, &hit))
        << c.what;
    EXPECT_NEAR(hit.point.y, c.top, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.y, c.normal_y, 1e-3f) << c.what;
  }
  // The slope is steeper than a 45-degree limit and falls toward -x.
  engine::RaycastResult hit;
  ASSERT_TRUE(eng().physics().Raycast({60.0f, 30.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 100.0f,
                                      0xFFFFFFFFu, &hit));
  EXPECT_LT(hit.normal.y, std::cos(45.0f * 3.14159265f / 180.0f));
  EXPECT_LT(hit.normal.x, 0.0f);
}

}  // namespace
}  // namespace firstpass_test
