// Time: fixed steps from the accumulated time, the time scale and the longest frame.
#include "engine_fixture.h"

namespace engine_test {
namespace {

// The time alone, stepped by hand: what a frame counts and which fixed steps fall due.
TEST(Time, FramesAreCutAndFixedStepsTakeWhatIsOwed) {
  struct Case {
    const char* what;
    float fixed_step;
    float time_scale;
    float dt;
    float counted;  // the real time the frame counts
    int steps;
  };
  const Case cases[] = {
      {"one frame, one step", 0.02f, 1.0f, 0.02f, 0.02f, 1},
      {"a long frame is cut", 0.02f, 1.0f, 2.0f, 0.3333333f, 16},
      {"a negative frame counts nothing", 0.02f, 1.0f, -1.0f, 0.0f, 0},
      {"half speed owes half the steps", 0.02f, 0.5f, 0.08f, 0.08f, 2},
      {"a zero fixed step takes none", 0.0f, 1.0f, 0.1f, 0.1f, 0},
  };
  for (const Case& c : cases) {
    engine::Time time;
    time.fixed_delta_time = c.fixed_step;
    time.time_scale = c.time_scale;
    EXPECT_FLOAT_EQ(time.BeginFrame(c.dt), c.counted) << c.what;
    EXPECT_FLOAT_EQ(time.delta_time, c.counted * c.time_scale) << c.what;
    EXPECT_FLOAT_EQ(time.time, time.delta_time) << c.what;
    EXPECT_EQ(time.frame_count, 1u) << c.what;
    int steps = 0;
    while (time.TakeFixedStep()) ++steps;
    EXPECT_EQ(steps, c.steps) << c.what;
    EXPECT_NEAR(time.fixed_time, c.steps * c.fixed_step, 1e-5) << c.what;
  }
}

TEST(Time, WhatIsOwedCarriesOverToTheNextFrame) {
  engine::Time time;
  time.fixed_delta_time = 0.02f;
  time.BeginFrame(0.015f);
  EXPECT_FALSE(time.TakeFixedStep());
  time.BeginFrame(0.015f);  // 0.03 owed: one step, 0.01 left
  EXPECT_TRUE(time.TakeFixedStep());
  EXPECT_FALSE(time.TakeFixedStep());
  time.BeginFrame(0.01f);
  EXPECT_TRUE(time.TakeFixedStep());
  EXPECT_EQ(time.frame_count, 3u);
}

TEST_F(EngineTest, FixedStepsFollowTheAccumulatedTime) {
  struct Case {
    float dt;
    int frames;
    size_t fixed;
  };
  const Case cases[] = {
      {0.02f, 3, 3},   // one step per frame
      {0.05f, 2, 5},   // 0.1 s: five steps
      {0.005f, 3, 0},  // 0.015 s: none yet
      {0.01f, 4, 2},   // 0.04 s: two
  };
  for (const Case& c : cases) {
    eng().time().fixed_delta_time = 0.02f;
    const auto cls = RecorderClass("T.Fixed" + std::to_string(c.dt) + std::to_string(c.frames),
                                   {"FixedUpdate", "Update"});
    engine_ = std::make_unique<engine::Engine>(script().base(), kWidth, kHeight);
    engine::SetCurrentEngine(engine_.get());
    eng().scene().AddScript(eng().scene().CreateGameObject("f"), cls, &script().ctx());
    Clear();
    for (int i = 0; i < c.frames; ++i) Step(c.dt);
    const std::string name = managed::ClassInfoOf(cls).name;
    EXPECT_EQ(CountOf(name + ".FixedUpdate"), c.fixed) << "dt " << c.dt;
    EXPECT_EQ(CountOf(name + ".Update"), static_cast<size_t>(c.frames)) << "dt " << c.dt;
  }
}

TEST_F(EngineTest, TimeIsScaledAndCut) {
  eng().time().time_scale = 0.5f;
  Step(0.1f);
  EXPECT_FLOAT_EQ(eng().time().delta_time, 0.05f);
  EXPECT_FLOAT_EQ(eng().time().time, 0.05f);
  eng().time().time_scale = 1.0f;
  Step(5.0f);  // a long stall counts as the longest frame
  EXPECT_FLOAT_EQ(eng().time().delta_time, eng().time().maximum_delta_time);
  EXPECT_EQ(eng().time().frame_count, 2u);
}

}  // namespace
}  // namespace engine_test
