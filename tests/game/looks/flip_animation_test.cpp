// FlipAnimation through its guest entries: when a flip is due (strictly after the interval), the
// order of its two renderer calls, the phases, the clock restart without a flip, and a missing
// renderer.
#include "looks/flip_animation.h"

#include <limits>
#include <string>
#include <vector>

#include "behaviour_fixture.h"
#include "engine_stubs.h"
#include "player/managed/exception.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

// Drives one FlipAnimation by hand: the clock is a stub that returns now_, and each Update is one
// call of the behaviour's update at a chosen time. The fixture starts it running with interval 1
// and both objects set, so a test changes only what it is about.
class FlipAnimationTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would use an engine that may not be there.
    if (HasFatalFailure()) return;
    first_ = MakeObject("first");
    second_ = MakeObject("second");
    first_renderer_ = AddRenderer(first_);
    second_renderer_ = AddRenderer(second_);
    // The behaviour sits on an inactive object, so engine frames do not update it and the only
    // updates are those a test makes.
    flip_ = gref<FlipAnimation>(AddBehaviour(MakeObject("flip", false), "FlipAnimation"));
    flip_->firstObject = gref<Object>(first_->wrapper);
    flip_->secondObject = gref<Object>(second_->wrapper);
    flip_->running = true;
    flip_->interval = 1.0f;
    // The clock reading of the update, set by each test.
    script().BindStub(stub::Time_get_time, [this] { return now_; });
  }
  // now_ must be set before the call, because the stub reads it while the update runs.
  void Update(float now) {
    now_ = now;
    script().Call(fn::FlipAnimation_AnimationUpdate, flip_);
  }
  std::vector<bool> Shown() const { return {first_renderer_->enabled, second_renderer_->enabled}; }

  engine::GameObject *first_ = nullptr, *second_ = nullptr;
  engine::Renderer *first_renderer_ = nullptr, *second_renderer_ = nullptr;
  gref<FlipAnimation> flip_;
  float now_ = 0.0f;
};

TEST_F(FlipAnimationTest, ConstructionSetsTheIntervalOnly) {
  const gref<FlipAnimation> fresh(AddBehaviour(MakeObject("fresh", false), "FlipAnimation"));
  EXPECT_EQ(fresh->interval.get(), SlotFloatValue(kFaDefaultInterval));
  EXPECT_FALSE(fresh->running);
  EXPECT_EQ(fresh->phase.get(), 0);
  EXPECT_EQ(fresh->lastFlipTime.get(), 0.0f);
}

TEST_F(FlipAnimationTest, AFlipIsDueStrictlyAfterTheInterval) {
  struct Case {
    const char* name;
    bool running;
    float interval, last, now;
    bool flips;
    float last_after;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A flip needs now - last > interval. With interval 1 and last 2, a reading of 3 gives 1 > 1 and
  // no flip, while 3.5 gives 1.5 > 1 and flips. With interval -1 even 0 elapsed is enough.
  // Comparisons with NaN are false, so that case leaves the last flip time at 0.
  const Case cases[] = {
      {"not running: the clock is not read", false, 1, 0, 5, false, 0},
      {"exactly at the due moment", true, 1, 2, 3, false, 2},
      {"after it", true, 1, 2, 3.5f, true, 3.5f},
      {"interval 0, a later reading", true, 0, 2, 2.001f, true, 2.001f},
      {"interval 0, the same reading", true, 0, 2, 2, false, 2},
      {"a negative interval", true, -1, 2, 2, true, 2},
      {"a clock that is not a number", true, 1, 0, nan, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flip_->running = c.running;
    flip_->interval = c.interval;
    flip_->lastFlipTime = c.last;
    flip_->phase = 0;
    // The renderers start opposite to what phase 0 sets, so a flip shows as a change in both.
    first_renderer_->enabled = false;
    second_renderer_->enabled = true;
    Update(c.now);
    EXPECT_EQ(Shown(), (c.flips ? std::vector<bool>{true, false} : std::vector<bool>{false, true}));
    EXPECT_EQ(flip_->phase.get(), c.flips ? 1 : 0);
    EXPECT_EQ(flip_->lastFlipTime.get(), c.last_after);
  }
}

// From last flip time 0, the update at 2 flips phase 0 to 1, and the one at 3.5, 1.5 later, flips
// it back to 0. The recorded calls are compared because the final renderer states cannot show
// their order.
TEST_F(FlipAnimationTest, ThePhasesAlternateFirstObjectFirst) {
  scripting::StartStubCallRecord();
  Update(2.0f);
  Update(3.5f);
  const std::vector<scripting::StubCall> calls = scripting::StopStubCallRecord();
  std::vector<std::pair<uint32_t, uint32_t>> switches;
  for (const auto& c : calls) {
    if (c.symbol == "UnityEngine.Renderer::set_enabled") {
      switches.emplace_back(c.arguments.at(0).word(), c.arguments.at(1).word());
    }
  }
  EXPECT_EQ(switches, (std::vector<std::pair<uint32_t, uint32_t>>{{first_renderer_->wrapper, 1},
                                                                  {second_renderer_->wrapper, 0},
                                                                  {first_renderer_->wrapper, 0},
                                                                  {second_renderer_->wrapper, 1}}));
  EXPECT_EQ(flip_->phase.get(), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
}

TEST_F(FlipAnimationTest, WithoutBothObjectsOrWithAnotherPhaseOnlyTheClockRestarts) {
  flip_->phase = 2;
  Update(5.0f);
  EXPECT_EQ(flip_->phase.get(), 2);
  EXPECT_EQ(flip_->lastFlipTime.get(), 5.0f);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));

  flip_->phase = 0;
  eng().scene().Destroy(second_->wrapper);
  // The frame lets the engine complete the destruction. second_renderer_ is not read after it, so
  // only the first renderer is checked below.
  Step();
  Update(7.0f);
  EXPECT_EQ(flip_->phase.get(), 0);
  EXPECT_EQ(flip_->lastFlipTime.get(), 7.0f);
  EXPECT_TRUE(first_renderer_->enabled);
}

TEST_F(FlipAnimationTest, ResetTimerMovesTheDueMomentToTheStartTime) {
  // With the clock reset to 10, the flip is due after 11: 10.5 is too early and 11.5 flips.
  // Counted from the initial 0, 10.5 would already have flipped.
  flip_->startTime = 10.0f;
  script().Call(fn::FlipAnimation_ResetTimer, flip_);
  EXPECT_EQ(flip_->lastFlipTime.get(), 10.0f);
  Update(10.5f);
  EXPECT_EQ(flip_->phase.get(), 0);
  Update(11.5f);
  EXPECT_EQ(flip_->phase.get(), 1);
}

TEST_F(FlipAnimationTest, AnObjectWithoutARendererFailsTheFlip) {
  flip_->secondObject = gref<Object>(MakeObject("bare")->wrapper);
  // At 5 the flip is due, since 4 > 1. The failure comes at the second object, before phase and
  // last flip time are written, so both keep their values.
  flip_->lastFlipTime = 1.0f;
  RaisedKind([&] { Update(5.0f); });  // the engine's missing-object failure
  EXPECT_TRUE(first_renderer_->enabled) << "the call before the failure stays made";
  EXPECT_EQ(flip_->phase.get(), 0);
  EXPECT_EQ(flip_->lastFlipTime.get(), 1.0f);
}

}  // namespace
}  // namespace game_test
