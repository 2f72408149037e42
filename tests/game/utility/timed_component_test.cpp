// TimedComponent through its guest addresses, run by the engine's frames: the four set-ups, the
// countdown kinds, firing once and destroying itself.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_game_fixture.h"
#include "engine_stubs.h"
#include "player/engine/engine.h"
#include "player/scripting/scripting_runtime.h"
#include "utility/timed_component.h"

namespace game_test {
namespace {

// Runs timers on a holder object and checks when they count down, which callbacks they call and
// when they vanish. A test adds a component, configures it through one of the set-up functions and
// steps frames; the callbacks are delegates over doubles that append labels to calls_, so that
// list shows both count and order. An update compares the time left with the threshold before it
// counts down, so a timer fires one update after reaching zero. Time factor queries are answered
// from factor_, which a test may change between frames.
class TimedComponentTest : public EngineGameFixture {
 protected:
  void SetUp() override {
    EngineGameFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so without this check
    // the lines below would use an engine that may not exist.
    if (HasFatalFailure()) return;
    auto& s = script();
    // The stub reads factor_ at each call, so a test can change the factor while timers are
    // running.
    s.BindStub(stub::CentralManager_GetTimeFactor, [this](uint32_t) { return factor_; });
    holder_ = engine_->scene().CreateGameObject("Holder");
    action_ = script().NewObject("System.Object");
  }

  // A new timer on the holder, added the way the game adds one.
  gref<TimedComponent> AddTimer() {
    const managed::ClassHandle cls = managed::FindClass("TimedComponent");
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_NE(cls, 0u);
    return gref<TimedComponent>(script().Call<uint32_t>(
        scripting::FindFunction("UnityEngine.GameObject::AddComponent(Type)"), holder_->wrapper,
        cls));
  }
  // A callback without argument that records `label`; `raise` makes it throw after recording.
  uint32_t Callback(const std::string& label, bool raise = false) {
    const uint32_t method = script().AddTypedDouble<void()>([this, label, raise] {
      // The label is recorded before the throw, so a failing callback still counts as a call.
      calls_.push_back(label);
      if (raise) managed::Throw(managed::ExceptionKind::kInvalidOperation);
    });
    return managed::NewDelegate(Slot(kClassCallback), 0, method).address;
  }
  uint32_t CallbackWithArgument(const std::string& label) {
    const uint32_t method = script().AddTypedDouble<void(uint32_t)>([this, label](uint32_t arg) {
      calls_.push_back(label);
      arguments_.push_back(arg);
    });
    return managed::NewDelegate(Slot(kClassCallback), 0, method).address;
  }
  // A frame of a quarter second unless told (the shared default is 0.02).
  void Step(float dt = 0.25f) { EngineGameFixture::Step(dt); }
  bool Alive(gref<TimedComponent> t) { return engine_->scene().IsAlive(t.address); }
  // Steps until the timer fired (at most `limit` frames); the number of the update that fired.
  int FiringUpdate(gref<TimedComponent> t, int limit = 20, float dt = 0.25f) {
    for (int update = 1; update <= limit; ++update) {
      Step(dt);
      // Looks at the last label only, so calls_ must hold no earlier "done" when this starts, and
      // the timer's callback must use that label.
      if (!calls_.empty() && calls_.back() == "done") return update;
    }
    // Updates are numbered from 1, so 0 means the timer did not fire within the limit.
    return 0;
  }

  engine::GameObject* holder_ = nullptr;
  uint32_t action_ = 0;
  float factor_ = 1.0f;
  std::vector<std::string> calls_;
  std::vector<uint32_t> arguments_;
};

TEST_F(TimedComponentTest, SetUpOperationsWriteOnlyTheirFields) {
  const gref<TimedComponent> t = AddTimer();
  ASSERT_TRUE(t);
  const uint32_t done = Callback("done");
  const uint32_t tick = Callback("tick");

  // The four set-ups run on one component in turn, so a value left by an earlier one shows which
  // fields a later one leaves alone.
  script().Call(fn::TimedComponent_SetUpWithRate, t, done, 2.0f, true, 0.5f);
  EXPECT_EQ(t->OnDone.raw.get(), done);
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 2.0f);
  EXPECT_TRUE(t->TimeBased);
  EXPECT_EQ(static_cast<float>(t->Rate), 0.5f);
  EXPECT_TRUE(t->FixedRate);

  // FixedRate goes back to false while Rate keeps its 0.5.
  script().Call(fn::TimedComponent_SetUp, t, 0u, 3.0f, false);
  EXPECT_EQ(t->OnDone.raw.get(), 0u);
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 3.0f);
  EXPECT_FALSE(t->TimeBased);
  EXPECT_FALSE(t->FixedRate);
  EXPECT_EQ(static_cast<float>(t->Rate), 0.5f);  // kept

  script().Call(fn::TimedComponent_SetUpWithArgument, t, done, action_, 4.0f, true);
  EXPECT_EQ(t->OnDoneWithArgument.raw.get(), done);
  EXPECT_EQ(t->Argument.raw.get(), action_);
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 4.0f);
  // OnDone was null before this set-up; the callback has to land in OnDoneWithArgument and not
  // here.
  EXPECT_EQ(t->OnDone.raw.get(), 0u);

  script().Call(fn::TimedComponent_SetUpWithTick, t, done, tick, 5.0f, false);
  EXPECT_EQ(t->OnDone.raw.get(), done);
  EXPECT_EQ(t->OnTick.raw.get(), tick);
  EXPECT_EQ(t->OnDoneWithArgument.raw.get(), done);  // kept
  EXPECT_FALSE(t->FixedRate);
}

TEST_F(TimedComponentTest, TimeBasedTimerFiresInTheUpdateAfterReachingTheThreshold) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUp, t, Callback("done"), 1.0f, true);
  // Quarters are exact in binary floating point, so the values can be compared for equality.
  const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (float left : expected) {
    Step();
    EXPECT_EQ(static_cast<float>(t->TimeLeft), left);
    EXPECT_TRUE(calls_.empty());
  }
  // The time left was already 0 when this fifth update began, so it fires instead of counting.
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"done"}));
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 0.0f);  // no countdown in the firing update
  EXPECT_FALSE(Alive(t));
  Step();
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(TimedComponentTest, CountdownKinds) {
  // All cases start from 3.0. The fixed step takes 1 per update: 3, 2, 1, 0, then firing in update
  // 4. Factor 2 x 0.25 takes 0.5, so six updates reach 0 and the seventh fires. Rate 4 x 0.25
  // takes 1 again, even with a time factor of 0.
  const struct {
    const char* name;
    bool time_based;
    bool with_rate;
    float factor;
    float dt;
    int fires_in;
  } cases[] = {
      {"fixed step ignores the frame time", false, false, 1.0f, 0.1f, 4},
      {"fixed step ignores the time factor", false, false, 0.0f, 0.25f, 4},
      {"time factor scales the frame time", true, false, 2.0f, 0.25f, 7},
      {"a rate replaces the time factor", true, true, 0.0f, 0.25f, 4},
  };
  for (const auto& c : cases) {
    // FiringUpdate would otherwise find the "done" of the previous case and report update 1.
    calls_.clear();
    factor_ = c.factor;
    const gref<TimedComponent> t = AddTimer();
    if (c.with_rate) {
      script().Call(fn::TimedComponent_SetUpWithRate, t, Callback("done"), 3.0f, c.time_based,
                    4.0f);
    } else {
      script().Call(fn::TimedComponent_SetUp, t, Callback("done"), 3.0f, c.time_based);
    }
    EXPECT_EQ(FiringUpdate(t, 20, c.dt), c.fires_in) << c.name;
    Step();  // the destroy of the firing update is done at its frame's end
  }
}

TEST_F(TimedComponentTest, TimeFactorZeroStopsTimersButNotRateTimers) {
  const gref<TimedComponent> scaled = AddTimer();
  const gref<TimedComponent> rated = AddTimer();
  script().Call(fn::TimedComponent_SetUp, scaled, Callback("scaled"), 0.5f, true);
  script().Call(fn::TimedComponent_SetUpWithRate, rated, Callback("rated"), 0.5f, true, 1.0f);
  factor_ = 0.0f;
  // The rate timer goes 0.5, 0.25, 0 and fires in the third update; the other two frames show that
  // the scaled one stays put.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(static_cast<float>(scaled->TimeLeft), 0.5f);
  EXPECT_EQ(calls_, (std::vector<std::string>{"rated"}));
  EXPECT_TRUE(Alive(scaled));
  factor_ = 1.0f;  // a change takes effect at once
  // The scaled timer resumes from its untouched 0.5 and also needs three updates: two to reach 0
  // and one to fire.
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"rated", "scaled"}));
}

TEST_F(TimedComponentTest, TimeAlreadyUpFiresInTheFirstUpdateAfterTheTick) {
  const gref<TimedComponent> t = AddTimer();
  // One below the threshold, so the end condition holds before any countdown; the tick still comes
  // first in that update.
  script().Call(fn::TimedComponent_SetUpWithTick, t, Callback("done"), Callback("tick"),
                SlotFloatValue(kTcEndThreshold) - 1.0f, true);
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"tick", "done"}));
}

TEST_F(TimedComponentTest, TickRunsEveryUpdateIncludingTheLast) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUpWithTick, t, Callback("done"), Callback("tick"), 2.0f,
                false);
  // The updates start with 2, 1 and 0 left, which gives three ticks, the last one just before
  // "done". The two extra frames show that no tick follows the destruction.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"tick", "tick", "tick", "done"}));
}

TEST_F(TimedComponentTest, OnDoneWinsOverTheArgumentCallback) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUpWithArgument, t, CallbackWithArgument("with argument"),
                action_, 0.0f, true);
  // This second set-up leaves OnDoneWithArgument in place, so both callbacks are present when the
  // timer fires.
  script().Call(fn::TimedComponent_SetUp, t, Callback("done"), 0.0f, true);
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"done"}));
}

TEST_F(TimedComponentTest, ArgumentCallbackGetsTheArgument) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUpWithArgument, t, CallbackWithArgument("with argument"),
                action_, 0.0f, true);
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"with argument"}));
  // The callback receives the very object given at set-up, compared by its address.
  EXPECT_EQ(arguments_, (std::vector<uint32_t>{action_}));
  EXPECT_FALSE(Alive(t));
}

TEST_F(TimedComponentTest, WithoutCallbackItStillCountsDownAndDestroysItself) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUp, t, 0u, 1.0f, false);
  // The fixed step takes the whole 1.0 in one update; the component goes in the next one, with or
  // without a callback.
  Step();
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 0.0f);
  EXPECT_TRUE(Alive(t));
  Step();
  EXPECT_FALSE(Alive(t));
}

TEST_F(TimedComponentTest, NotANumberNeverEnds) {
  const gref<TimedComponent> t = AddTimer();
  // An ordered comparison with NaN is false, so the threshold test cannot succeed, and subtracting
  // from NaN leaves NaN.
  script().Call(fn::TimedComponent_SetUp, t, Callback("done"),
                std::numeric_limits<float>::quiet_NaN(), true);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(Alive(t));
}

TEST_F(TimedComponentTest, FailingCallbackRunsAgainInTheNextUpdate) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUp, t, Callback("done", true), 0.0f, true);
  // The exception leaves the update before the component is destroyed or the time is counted down,
  // so the next update meets the same state and calls again.
  Step();
  EXPECT_TRUE(Alive(t));
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"done", "done"}));
  EXPECT_EQ(static_cast<float>(t->TimeLeft), 0.0f);
}

TEST_F(TimedComponentTest, DestroyedComponentDoesNotFireButKeepsCounting) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUp, t, Callback("done"), 0.0f, false);
  // The engine reports the component as gone while its update still runs.
  script().BindStub(stub::Object_op_Inequality, [](uint32_t, uint32_t) { return false; });
  // Update is called directly here, without engine frames. With the time already up but the
  // component reported gone, each call skips the firing and subtracts one fixed step from 0.
  script().Call(fn::TimedComponent_Update, t);
  script().Call(fn::TimedComponent_Update, t);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(static_cast<float>(t->TimeLeft), -2.0f * SlotFloatValue(kTcFixedStep));
}

TEST_F(TimedComponentTest, ObjectDestroyedFirstNeverRunsTheCallback) {
  const gref<TimedComponent> t = AddTimer();
  script().Call(fn::TimedComponent_SetUp, t, Callback("done"), 0.5f, true);
  // Destroying the holder takes its components with it. The timer would have fired in the third
  // update, so four frames are enough to notice a stray call.
  engine_->scene().Destroy(holder_->wrapper);
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace game_test
