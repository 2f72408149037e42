// DelayedCall through its guest entries: each call adds a new TimedComponent to the game object
// and arms it with the arguments unchanged; the countdown of the armed timer (frames, frame time
// with the manager's time factor, or frame time with a rate) decides when the callback runs.
#include "behaviour_fixture.h"
#include "manager/central_manager.h"
#include "utility/delayed_call.h"
#include "player/managed/delegate.h"
#include "utility/timed_component.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Most tests here run the real timers: they compute the expected update from the timer's own slot
// values with FiringUpdate and compare it with what StepUntilRun sees. Others replace the timer's
// set-up to look only at the arguments.
class DelayedCallTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // The time factor the timers read from the central manager.
    script().BindStub(stub::CentralManager_GetTimeFactor, [this](uint32_t) { return factor_; });
    host_ = MakeObject("host");
    callback_target_ = script().Alloc(16);
  }

  // A callback (an instance delegate on a plain block) that counts its runs in `runs`.
  DelegateRef Callback(int* runs) {
    // The double keeps the pointer, so the counter has to live as long as updates may still run
    // the callback.
    const uint32_t method = script().AddTypedDouble<void(uint32_t)>([runs](uint32_t) { ++*runs; });
    return managed::NewDelegate(managed::FindClass("System.Action"), callback_target_, method);
  }
  void Start(uint32_t object, DelegateRef cb, float duration, bool use_frame_time) {
    script().Call(fn::DelayedCall_Start, object, cb, duration, use_frame_time);
  }
  void StartAtRate(uint32_t object, DelegateRef cb, float duration, bool use_frame_time,
                   float rate) {
    script().Call(fn::DelayedCall_StartAtRate, object, cb, duration, use_frame_time, rate);
  }
  size_t Timers() {
    // Counts the timers on all objects of the scene, not only those on the host.
    return eng().scene().ObjectsOfClass(managed::FindClass("TimedComponent")).size();
  }

  // The update in which a timer of `time` fires when each update lowers it by `step`.
  int FiringUpdate(float time, float step) {
    // The timer tests before it lowers, so a delay already at the threshold fires in update 1. If
    // the threshold were 0, a time of 0.5 with a step of 0.25 would go 0.5, 0.25, 0 and fire in
    // update 3.
    const float threshold = SlotFloatValue(kTcEndThreshold);
    int update = 1;
    // The limit ends the loop for a step of zero, which would never reach the threshold.
    while (!(time <= threshold) && update < 10000) {
      // Subtracts in double and rounds back to float at each update; plain division could be off
      // by one update near the threshold.
      time = static_cast<float>(static_cast<double>(time) - static_cast<double>(step));
      ++update;
    }
    return update;
  }
  // Steps until `runs` changes; returns the update it changed in (0 when not within `limit`).
  int StepUntilRun(const int& runs, float dt, int limit = 100) {
    // Compares with the count at entry, so a callback that has already run can be waited for
    // again.
    const int before = runs;
    for (int update = 1; update <= limit; ++update) {
      Step(dt);
      if (runs != before) return update;
    }
    return 0;
  }

  float factor_ = 1.0f;
  engine::GameObject* host_ = nullptr;
  uint32_t callback_target_ = 0;
};

TEST_F(DelayedCallTest, StartArmsANewTimerWithTheArgumentsUnchanged) {
  struct SetUpCall {
    uint32_t timer, callback;
    float duration;
    bool flag;
  };
  std::vector<SetUpCall> calls;
  // With the set-up replaced, no countdown is armed; the test sees just what is handed over.
  script().BindStub(stub::TimedComponent_SetUp, [&](uint32_t t, uint32_t cb, float d, bool flag) {
    calls.push_back({t, cb, d, flag});
  });
  int runs = 0;
  const DelegateRef cb = Callback(&runs);
  Start(host_->wrapper, cb, 2.5f, true);
  // A negative duration must arrive as it is; it is not raised to zero on the way.
  Start(host_->wrapper, cb, -1.0f, false);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].timer, calls[1].timer);  // one new component per call
  for (const SetUpCall& c : calls) {
    EXPECT_TRUE(managed::IsInstanceOf(c.timer, managed::FindClass("TimedComponent")));
    EXPECT_EQ(eng().scene().FindGameObject(c.timer), host_);
    EXPECT_EQ(c.callback, cb.address);
  }
  EXPECT_EQ(calls[0].duration, 2.5f);
  EXPECT_TRUE(calls[0].flag);
  EXPECT_EQ(calls[1].duration, -1.0f);
  EXPECT_FALSE(calls[1].flag);
}

TEST_F(DelayedCallTest, StartAtRateArmsTheRateSetUp) {
  struct SetUpCall {
    uint32_t timer, callback;
    float duration;
    bool flag;
    float rate;
  };
  std::vector<SetUpCall> calls;
  script().BindStub(stub::TimedComponent_SetUpWithRate,
                    [&](uint32_t t, uint32_t cb, float d, bool flag, float rate) {
                      calls.push_back({t, cb, d, flag, rate});
                    });
  int runs = 0;
  const DelegateRef cb = Callback(&runs);
  StartAtRate(host_->wrapper, cb, 0.75f, true, 3.5f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(eng().scene().FindGameObject(calls[0].timer), host_);
  EXPECT_EQ(calls[0].callback, cb.address);
  EXPECT_EQ(calls[0].duration, 0.75f);
  EXPECT_TRUE(calls[0].flag);
  EXPECT_EQ(calls[0].rate, 3.5f);
}

TEST_F(DelayedCallTest, TwoCallsOnOneObjectRunEachAtItsOwnTime) {
  int early = 0, late = 0;
  Start(host_->wrapper, Callback(&early), 0.5f, true);
  Start(host_->wrapper, Callback(&late), 1.0f, true);
  EXPECT_EQ(Timers(), 2u);
  const int early_update = FiringUpdate(0.5f, 0.25f);
  const int late_update = FiringUpdate(1.0f, 0.25f);
  // Guards the test itself: with equal updates it could not tell the two timers apart.
  ASSERT_LT(early_update, late_update);
  // Goes three updates past the later one to show that neither callback runs twice.
  for (int update = 1; update <= late_update + 3; ++update) {
    Step(0.25f);
    EXPECT_EQ(early, update >= early_update ? 1 : 0) << update;
    EXPECT_EQ(late, update >= late_update ? 1 : 0) << update;
  }
  EXPECT_EQ(Timers(), 0u);  // each removed itself after its run
}

TEST_F(DelayedCallTest, FrameCountedDelayIgnoresFrameTimeFactorAndRate) {
  const float step = SlotFloatValue(kTcFixedStep);
  // The delay is given as three fixed steps, because a frame-counted timer loses one such step per
  // update whatever the frame time.
  const int expected = FiringUpdate(3 * step, step);
  factor_ = 0.0f;  // not read for a frame-counted delay
  // Frame times thirty-fold apart must give the same number of updates.
  for (float dt : {0.01f, 0.3f}) {
    SCOPED_TRACE(dt);
    int plain = 0, rated = 0;
    Start(host_->wrapper, Callback(&plain), 3 * step, false);
    StartAtRate(host_->wrapper, Callback(&rated), 3 * step, false, 0.0f);
    EXPECT_EQ(StepUntilRun(plain, dt), expected);
    // The rate is 0, which would hold this timer for good if it were used; it has run by the same
    // update as the plain one.
    EXPECT_EQ(rated, 1);
  }
}

TEST_F(DelayedCallTest, TimeFactorZeroHoldsTheCountdown) {
  int runs = 0;
  Start(host_->wrapper, Callback(&runs), 0.5f, true);
  factor_ = 0.0f;
  // Twenty updates of 0.25 are ten times the delay, so a countdown that ignored the factor would
  // have ended.
  for (int i = 0; i < 20; ++i) Step(0.25f);
  EXPECT_EQ(runs, 0);
  factor_ = 1.0f;
  // The full count is expected again: the held updates took nothing off the 0.5.
  EXPECT_EQ(StepUntilRun(runs, 0.25f), FiringUpdate(0.5f, 0.25f));
}

TEST_F(DelayedCallTest, StartAtRateCountsWithTheRateNotTheFactor) {
  int runs = 0;
  // A factor of 0 would hold the timer if it were read. With the rate, each update takes off 0.25
  // * 2 = 0.5.
  factor_ = 0.0f;
  StartAtRate(host_->wrapper, Callback(&runs), 1.0f, true, 2.0f);
  EXPECT_EQ(StepUntilRun(runs, 0.25f), FiringUpdate(1.0f, 0.5f));
}

TEST_F(DelayedCallTest, RateZeroNeverRuns) {
  int runs = 0;
  StartAtRate(host_->wrapper, Callback(&runs), 0.5f, true, 0.0f);
  // Here 0 means that the callback did not run within 50 updates; the timer is still there,
  // waiting.
  EXPECT_EQ(StepUntilRun(runs, 0.25f, 50), 0);
  EXPECT_EQ(Timers(), 1u);
}

TEST_F(DelayedCallTest, DueDelayRunsOnTheFirstUpdateNotInTheCall) {
  const float threshold = SlotFloatValue(kTcEndThreshold);
  // At the threshold and below it the delay is already over, yet the callback must wait for the
  // next update, so callers can finish their own work first.
  for (float duration : {0.0f, threshold, threshold - 1.0f}) {
    SCOPED_TRACE(duration);
    int runs = 0;
    Start(host_->wrapper, Callback(&runs), duration, true);
    EXPECT_EQ(runs, 0);
    Step(0.25f);
    EXPECT_EQ(runs, 1);
    Step(0.25f);
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(DelayedCallTest, DestroyedObjectTakesItsCallsWithIt) {
  int runs = 0;
  Start(host_->wrapper, Callback(&runs), 0.5f, true);
  eng().scene().Destroy(host_->wrapper);
  // Covers 2.5 seconds against a delay of 0.5, so a timer that outlived its object would show.
  for (int i = 0; i < 10; ++i) Step(0.25f);
  EXPECT_EQ(runs, 0);
}

TEST_F(DelayedCallTest, MissingObjectFailsAndSchedulesNothing) {
  int set_ups = 0;
  // Counts only the set-up without a rate; the check of Timers() at the end also covers the call
  // with one.
  script().BindStub(stub::TimedComponent_SetUp,
                    [&](uint32_t, uint32_t, float, bool) { ++set_ups; });
  int runs = 0;
  const DelegateRef cb = Callback(&runs);
  EXPECT_EQ(RaisedKind([&] { Start(0, cb, 0.0f, true); }), ExceptionKind::kNullReference);
  // The address is kept because the calls below need a reference that is not zero but whose object
  // is gone. It must raise the same kind of exception as the null reference above.
  const uint32_t gone = host_->wrapper;
  eng().scene().Destroy(gone);
  Step();
  EXPECT_EQ(RaisedKind([&] { Start(gone, cb, 0.0f, true); }), ExceptionKind::kNullReference);
  EXPECT_EQ(RaisedKind([&] { StartAtRate(gone, cb, 0.0f, true, 1.0f); }),
            ExceptionKind::kNullReference);
  EXPECT_EQ(set_ups, 0);
  EXPECT_EQ(Timers(), 0u);
}

}  // namespace
}  // namespace game_test
