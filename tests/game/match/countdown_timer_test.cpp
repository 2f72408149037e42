// CountdownTimer on active objects in the engine's frame loop: its start value, running only
// after Run, the time factor, and two clocks on one value.
#include "manager/central_manager.h"
#include "match/countdown_timer.h"
#include "engine_stubs.h"
#include "level_behaviour_fixture.h"

namespace game_test {
namespace {

class CountdownTimerTest : public LevelBehaviourFixture {
 protected:
  gref<CountdownTimer> Clock(bool active = true) {
    return Make<CountdownTimer>("CountdownTimer", active, "clock");
  }
  float Left() { return Manager()->timeRemaining; }
};

TEST_F(CountdownTimerTest, StaysAtItsStartValueUntilItRuns) {
  SetTimeFactor(1.0f);
  Manager()->timeRemaining = 3.0f;
  const gref<CountdownTimer> clock = Clock();
  EXPECT_EQ(clock->startTime.get(), SlotFloatValue(kCtStartTime));
  for (int i = 0; i < 10; ++i) Step(0.1f);
  EXPECT_EQ(Left(), SlotFloatValue(kCtStartTime));
  script().Call(fn::CountdownTimer_Run, clock);
  for (int i = 0; i < 10; ++i) Step(0.1f);
  EXPECT_NEAR(Left(), SlotFloatValue(kCtStartTime) - 1.0f, 1e-4f);
  SetTimeFactor(0.0f);
  const float frozen = Left();
  for (int i = 0; i < 10; ++i) Step(0.1f);
  EXPECT_EQ(Left(), frozen);
  SetTimeFactor(2.0f);
  Step(0.25f);
  EXPECT_NEAR(Left(), frozen - 0.5f, 1e-4f);
  script().Call(fn::CountdownTimer_Stop, clock);
  Step(0.25f);
  EXPECT_NEAR(Left(), frozen - 0.5f, 1e-4f);
  script().Call(fn::CountdownTimer_StopAndReset, clock);
  EXPECT_EQ(Left(), SlotFloatValue(kCtStartTime));
  EXPECT_FALSE(clock->running);
}

// The manager's time-out path (at or below its threshold) is the manager's own: the values
// here stay above it.
TEST_F(CountdownTimerTest, TwoClocksFallTwiceAsFast) {
  SetTimeFactor(1.0f);
  const gref<CountdownTimer> a = Clock();
  const gref<CountdownTimer> b = Clock();
  a->startTime = 10.0f;
  b->startTime = 20.0f;
  Step(0.25f);  // both start: both set the one value, the last wins
  EXPECT_EQ(Left(), 20.0f);
  script().Call(fn::CountdownTimer_Run, a);
  Step(0.25f);
  EXPECT_NEAR(Left(), 19.75f, 1e-4f);
  script().Call(fn::CountdownTimer_Run, b);
  Step(0.25f);
  EXPECT_NEAR(Left(), 19.25f, 1e-4f);
}

}  // namespace
}  // namespace game_test
