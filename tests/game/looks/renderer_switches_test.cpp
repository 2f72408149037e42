// The behaviours that switch renderers on their own clocks: TimedRendererToggle (frame time),
// RendererGroupSwitch (the engine clock times the time factor) and OwnRendererHider.
#include <limits>
#include <vector>

#include "level_behaviour_fixture.h"
#include "looks/own_renderer_hider.h"
#include "looks/renderer_group_switch.h"
#include "looks/timed_renderer_toggle.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

class RendererSwitchesTest : public LevelBehaviourFixture {
 protected:
  // n parts, each a game object with a renderer, all shown.
  std::vector<engine::GameObject*> Parts(int n) {
    std::vector<engine::GameObject*> parts;
    for (int i = 0; i < n; ++i) {
      parts.push_back(MakeObject("part" + std::to_string(i)));
      renderers_.push_back(AddRenderer(parts.back()));
    }
    return parts;
  }
  gref<ArrayOf<gref<Object>>> Array(const std::vector<engine::GameObject*>& objects) {
    std::vector<uint32_t> wrappers;
    for (auto* o : objects) wrappers.push_back(o ? o->wrapper : 0);
    return gref<ArrayOf<gref<Object>>>(script().NewReferenceArray("UnityEngine.GameObject", wrappers));
  }
  // Which of the first n renderers are shown, as a string of 0 and 1.
  std::string Shown(size_t from = 0) {
    std::string s;
    for (size_t i = from; i < renderers_.size(); ++i) s += renderers_[i]->enabled ? '1' : '0';
    return s;
  }
  std::vector<engine::Renderer*> renderers_;
};

TEST_F(RendererSwitchesTest, FlipBookShowsThePartOfTheCycleTime) {
  const auto t = Make<TimedRendererToggle>("TimedRendererToggle");
  t->parts = Array(Parts(4));
  struct Case {
    float time;  // the cycle time before the frame of 0.1
    std::string shown;
    float after;
  };
  // 0.15 + 0.1 = 0.25 (part 1), 0.9 + 0.1 = 1 (the limit itself: the last part), 0.95 + 0.1 > 1
  // wraps to 0 (part 0, the overshoot dropped).
  const Case cases[] = {{0.0f, "1000", 0.1f},
                        {0.15f, "0100", 0.25f},
                        {0.6f, "0010", 0.7f},
                        {0.9f, "0001", 1.0f},
                        {0.95f, "1000", 0.0f}};
  script().Call(fn::TimedRendererToggle_HideAll, t);
  EXPECT_EQ(Shown(), "0000");
  eng().time().delta_time = 0.1f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    t->cycleTime = c.time;
    script().Call(fn::TimedRendererToggle_Advance, t);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_FLOAT_EQ(t->cycleTime.get(), c.after);
  }
}

TEST_F(RendererSwitchesTest, FlipBookRestartSkipsDeadPartsAndAdvanceNeedsParts) {
  const auto t = Make<TimedRendererToggle>("TimedRendererToggle");
  std::vector<engine::GameObject*> parts = Parts(3);
  t->parts = Array(parts);
  t->cycleTime = 0.8f;
  t->currentIndex = 2;
  eng().scene().Destroy(parts[1]->wrapper);
  Step();
  script().Call(fn::TimedRendererToggle_Restart, t);
  EXPECT_EQ(renderers_[0]->enabled, false);
  EXPECT_EQ(renderers_[2]->enabled, false);
  EXPECT_EQ(t->cycleTime.get(), SlotFloatValue(kTrtCycleStart));
  EXPECT_EQ(t->currentIndex.get(), 2);

  // One part with a limit of 1: switched off and on again every frame, it stays shown.
  const auto single = Make<TimedRendererToggle>("TimedRendererToggle");
  const size_t first = renderers_.size();
  single->parts = Array(Parts(1));
  for (int i = 0; i < 3; ++i) script().Call(fn::TimedRendererToggle_Advance, single);
  EXPECT_EQ(Shown(first), "1");

  const auto empty = Make<TimedRendererToggle>("TimedRendererToggle");
  empty->parts = Array({});
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::TimedRendererToggle_Advance, empty); }),
            ExceptionKind::kIndexOutOfRange);
  EXPECT_GT(empty->cycleTime.get(), 0.0f);  // advanced before the failure
}

TEST_F(RendererSwitchesTest, GroupSwitchCyclesOnTheScaledClock) {
  const auto g = Make<RendererGroupSwitch>("RendererGroupSwitch");
  std::vector<engine::GameObject*> parts = Parts(3);
  g->firstObject = gref<Object>(parts[0]->wrapper);
  g->secondObject = gref<Object>(parts[1]->wrapper);
  g->thirdObject = gref<Object>(parts[2]->wrapper);
  g->interval = 1.0f;
  SetTimeFactor(1.0f);
  struct Tick {
    float clock;
    std::string shown;
    int32_t phase;
  };
  const Tick ticks[] = {{1.0f, "111", 0},  // 0 + 1 < 1 does not hold
                        {1.5f, "100", 1}, {2.5f, "100", 1}, {2.6f, "010", 2},
                        {3.7f, "001", 0}, {4.8f, "100", 1}};
  for (const Tick& tk : ticks) {
    SCOPED_TRACE(tk.clock);
    eng().time().time = tk.clock;
    script().Call(fn::RendererGroupSwitch_Cycle, g);
    EXPECT_EQ(Shown(), tk.shown);
    EXPECT_EQ(g->phase.get(), tk.phase);
  }
  // The factor multiplies the clock itself: at factor 2 the clock of 4.8 reads 9.6.
  SetTimeFactor(2.0f);
  script().Call(fn::RendererGroupSwitch_Cycle, g);
  EXPECT_EQ(Shown(), "010");
  EXPECT_FLOAT_EQ(g->lastSwitchTime.get(), 9.6f);
  // A time factor of 0 stops the scaled clock.
  SetTimeFactor(0.0f);
  eng().time().time = 100.0f;
  script().Call(fn::RendererGroupSwitch_Cycle, g);
  EXPECT_EQ(Shown(), "010");
}

TEST_F(RendererSwitchesTest, GroupSwitchSkipsWithADeadObjectAndIgnoresBadPhases) {
  const auto g = Make<RendererGroupSwitch>("RendererGroupSwitch");
  std::vector<engine::GameObject*> parts = Parts(3);
  g->firstObject = gref<Object>(parts[0]->wrapper);
  g->secondObject = gref<Object>(parts[1]->wrapper);
  g->interval = 1.0f;  // no third object
  SetTimeFactor(1.0f);
  eng().time().time = 5.0f;
  script().Call(fn::RendererGroupSwitch_Cycle, g);
  EXPECT_EQ(Shown(), "111");
  EXPECT_EQ(g->lastSwitchTime.get(), 5.0f);  // the interval restarts all the same
  g->thirdObject = gref<Object>(parts[2]->wrapper);
  for (int32_t bad : {5, -1}) {
    g->phase = bad;
    eng().time().time += 2.0f;
    script().Call(fn::RendererGroupSwitch_Cycle, g);
    EXPECT_EQ(Shown(), "111");
    EXPECT_EQ(g->phase.get(), bad);
  }
  // Restart shows the first object, keeps the phase, and HideAll hides all three.
  g->phase = 2;
  g->startTime = 3.0f;
  script().Call(fn::RendererGroupSwitch_Restart, g);
  EXPECT_EQ(Shown(), "100");
  EXPECT_EQ(g->phase.get(), 2);
  EXPECT_EQ(g->lastSwitchTime.get(), 3.0f);
  script().Call(fn::RendererGroupSwitch_HideAll, g);
  EXPECT_EQ(Shown(), "000");
}

TEST_F(RendererSwitchesTest, OwnRendererHiderHidesItsObjectAtStart) {
  engine::GameObject* o = MakeObject("hidden");
  engine::Renderer* r = AddRenderer(o);
  AddBehaviour(o, "OwnRendererHider");
  Step();
  EXPECT_FALSE(r->enabled);
}

}  // namespace
}  // namespace game_test
