// RoundTimerDisplay on a clock object with its parts (the bar, the text holder, two tinted
// frames) in the engine's frame loop with the central manager: its start, the six round events
// in and out of mode 5, the low-time warning and its ticks, the time factor, and a round whose
// time runs out on the real manager.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "level_behaviour_fixture.h"
#include "manager/i_round_object.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "manager/central_manager.h"
#include "match/round_timer_display.h"
#include "player/engine/audio.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.1f;

class RoundTimerDisplayTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    script().BindStub(stub::SoundManager_PlayEffectAt, [this](uint32_t, int32_t id, Vector3) {
      sounds_.push_back(id);
    });
    SetTimeFactor(1.0f);
    Manager()->timeLimit = 90;
  }
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = MakeObject(name);
    eng().scene().SetParent(go->transform, parent->transform, false);
    return go;
  }
  // The clock and its parts, started by one frame.
  void Build(int32_t mode = 1) {
    Manager()->mode = mode;
    // The clock's object has no renderer of its own: the first renderer of its tree is a frame.
    clock_ = MakeObject("clock");
    frames_.push_back(GreyRenderer(Child(clock_, "TimeFrame")));
    frames_[0]->enabled = false;
    engine::GameObject* effect_object = MakeObject("warning");
    effect_ = eng().scene().Add<engine::AudioSource>(effect_object);
    bar_ = Child(clock_, "TimeBar");
    AddRenderer(bar_);
    holder_ = Child(clock_, "TimeText");
    text_ = eng().text().Add(holder_);
    text_renderer_ = GreyRenderer(holder_);
    frames_.push_back(GreyRenderer(Child(clock_, "TimeFrame")));
    other_ = GreyRenderer(Child(clock_, "Other"));
    display_ = gref<RoundTimerDisplay>(AddBehaviour(clock_, "RoundTimerDisplay"));
    display_->lowTimeEffect = gref<Object>(effect_->wrapper);
    display_->barStartScaleX = 4.0f;
    display_->barScaleZ = 0.5f;
    Step(0.0f);
  }
  // The handler the class list gives the event.
  void Event(const char* event) {
    const uint32_t handler = managed::InterfaceMethodOf(managed::ClassOf(display_.address),
                                                        Slot(kClassRoundObject), event);
    ASSERT_NE(handler, 0u) << event;
    script().Call(handler, display_);
  }
  engine::Renderer* GreyRenderer(engine::GameObject* go) {
    engine::Renderer* r = AddRenderer(go);
    r->materials.front()->colors["_Color"] = engine::Color{0.5f, 0.5f, 0.5f, 1};
    return r;
  }
  bool Enabled() { return eng().scene().FindAs<engine::Behaviour>(display_.address)->enabled; }
  engine::Color Tint(const engine::Renderer* r) {
    return eng().scene().FindAs<engine::Material>(LookOf(r))->colors.at("_Color");
  }
  bool Warning() {
    const engine::Color c = Tint(frames_[0]);
    return c.r == 1 && c.g == 0 && c.b == 0;
  }
  bool Normal() {
    const engine::Color c = Tint(frames_[0]);
    return c.r == 1 && c.g == 1 && c.b == 1;
  }

  engine::GameObject* clock_ = nullptr;
  engine::GameObject* bar_ = nullptr;
  engine::GameObject* holder_ = nullptr;
  engine::Renderer* text_renderer_ = nullptr;
  engine::Renderer* other_ = nullptr;
  std::vector<engine::Renderer*> frames_;
  engine::TextMesh* text_ = nullptr;
  engine::AudioSource* effect_ = nullptr;
  gref<RoundTimerDisplay> display_;
  std::vector<int32_t> sounds_;
};

TEST_F(RoundTimerDisplayTest, StartFindsItsPartsRegistersAndShowsTheLimit) {
  Build();
  EXPECT_EQ(Manager()->timeRemaining.get(), 90.0f);
  EXPECT_EQ(display_->timeLeft.get(), 90.0f);
  EXPECT_EQ(text_->text, "90");
  EXPECT_EQ(display_->textHolder.get().address, holder_->wrapper);
  EXPECT_EQ(display_->timeText.get().address, text_->wrapper);
  EXPECT_EQ(display_->timeBar.get().address, bar_->transform->wrapper);
  EXPECT_EQ(display_->barFullScaleX.get(), 4.0f);
  EXPECT_EQ(bar_->transform->local_scale.x, 4.0f);
  EXPECT_EQ(bar_->transform->local_scale.y, SlotFloatValue(kRtdBarScaleY));
  EXPECT_EQ(bar_->transform->local_scale.z, 0.5f);
  EXPECT_EQ(holder_->transform->local_position.y, SlotFloatValue(kRtdTextPosition + 1));
  EXPECT_TRUE(frames_[0]->enabled);  // the first renderer of its tree
  EXPECT_FALSE(effect_->enabled);
  EXPECT_FALSE(display_->running);
  const engine::Color c = Tint(text_renderer_);
  EXPECT_EQ(std::vector<float>({c.r, c.g, c.b}), std::vector<float>({1, 1, 1}));
  EXPECT_EQ(Tint(frames_[1]).g, 0.5f);
  EXPECT_TRUE(managed::ListContains(ManagerStatics()->roundObjects.get(), display_.address));
  EXPECT_EQ(Tint(frames_[0]).g, 0.5f);  // the parts keep their colour until a tint
  // Idle: frames change nothing.
  for (int i = 0; i < 5; ++i) Step(kFrame);
  EXPECT_EQ(Manager()->timeRemaining.get(), 90.0f);
}

TEST_F(RoundTimerDisplayTest, InModeFiveItHidesItselfAtStart) {
  Build(5);
  EXPECT_FALSE(clock_->active_self);
  EXPECT_EQ(display_->textHolder.get().address, 0u);
  EXPECT_FALSE(frames_[0]->enabled);
}

// The six events from a running clock in low time, in and out of mode 5: running, enabled, the
// effect, the tint, the manager's time and the text.
TEST_F(RoundTimerDisplayTest, TheSixEventsInAndOutOfModeFive) {
  struct Case {
    const char* event;
    int32_t mode;
    bool running, enabled, effect, normal_tint;
    float time;
    std::string text;
  };
  const Case cases[] = {
      {"RoundReset", 1, false, true, false, true, 90.0f, "90"},
      {"NextRound", 1, false, true, false, true, 90.0f, "90"},
      {"PlayStart", 1, true, true, false, false, 5.0f, "5"},
      {"RoundComplete", 1, false, true, false, false, 5.0f, "5"},
      {"GameOver", 1, false, true, false, true, 5.0f, "5"},
      {"Restart", 1, true, false, false, false, 5.0f, "5"},
      {"RoundReset", 5, false, true, true, false, 5.0f, "5"},
      {"NextRound", 5, false, true, true, false, 5.0f, "5"},
      {"PlayStart", 5, false, true, true, false, 5.0f, "5"},
      {"RoundComplete", 5, false, true, false, false, 5.0f, "5"},
      {"GameOver", 5, false, true, true, true, 5.0f, "5"},
      {"Restart", 5, true, false, false, false, 5.0f, "5"},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} in mode {}", c.event, c.mode));
    Manager()->mode = 1;
    Event("PlayStart");
    Manager()->timeRemaining = 5.1f;
    Step(kFrame);  // low time: the warning is on
    ASSERT_TRUE(effect_->enabled);
    ASSERT_TRUE(Warning());
    ASSERT_EQ(text_->text, "5");
    Manager()->mode = c.mode;
    Event(c.event);
    EXPECT_EQ(static_cast<bool>(display_->running), c.running);
    EXPECT_EQ(Enabled(), c.enabled);
    EXPECT_EQ(effect_->enabled, c.effect);
    EXPECT_EQ(Normal(), c.normal_tint);
    EXPECT_EQ(Warning(), !c.normal_tint);
    EXPECT_NEAR(Manager()->timeRemaining.get(), c.time, 1e-4f);
    EXPECT_EQ(text_->text, c.text);
    EXPECT_EQ(Tint(frames_[1]).g, Tint(frames_[0]).g);  // both frames alike
    EXPECT_EQ(Tint(other_).g, 0.5f);                    // another part keeps its colour
    eng().scene().SetEnabled(eng().scene().FindAs<engine::Behaviour>(display_.address), true);
  }
}

// The sixth handler answers no event; it switches the clock off like the restart's.
TEST_F(RoundTimerDisplayTest, TheSecondDisableSwitchesTheClockOff) {
  Build();
  Event("PlayStart");
  effect_->enabled = true;
  script().Call(fn::RoundTimerDisplay_DisableCountdownAgain, display_);
  EXPECT_FALSE(Enabled());
  EXPECT_FALSE(effect_->enabled);
  EXPECT_TRUE(display_->running);
}

// The low-time edges: the threshold itself is normal; the first frame below it starts the tick
// timer at the first-tick delay and takes that frame's step off before the test; a tick timer at
// the tick level ticks; a time factor of 0 freezes clock and ticks.
TEST_F(RoundTimerDisplayTest, LowTimeEdges) {
  Build();
  Event("PlayStart");
  const float threshold = SlotFloatValue(kRtdLowTimeThreshold);
  SetFloatSlot(kRtdFirstTickDelay, 0.25f);
  SetFloatSlot(kRtdTickInterval, 1.0f);

  Manager()->timeRemaining = threshold + kFrame;
  Step(kFrame);
  EXPECT_EQ(display_->timeLeft.get(), threshold);
  EXPECT_FALSE(effect_->enabled);
  EXPECT_TRUE(Normal());
  EXPECT_TRUE(sounds_.empty());

  Step(kFrame);  // first frame below: 0.25 - 0.1
  EXPECT_TRUE(effect_->enabled);
  EXPECT_TRUE(Warning());
  EXPECT_NEAR(display_->tickTimer.get(), 0.15f, 1e-6f);
  EXPECT_TRUE(sounds_.empty());
  display_->tickTimer = SlotFloatValue(kRtdTickLevel) + kFrame;  // reaches the level exactly
  Step(kFrame);
  EXPECT_EQ(sounds_, std::vector<int32_t>{kRtdTickSound});
  EXPECT_EQ(display_->tickTimer.get(), 1.0f);

  SetTimeFactor(0.0f);
  const float frozen = Manager()->timeRemaining;
  for (int i = 0; i < 30; ++i) Step(kFrame);
  EXPECT_EQ(Manager()->timeRemaining.get(), frozen);
  EXPECT_EQ(sounds_.size(), 1u);

  // Back above the threshold (other code raised the manager's time): normal again at once.
  SetTimeFactor(1.0f);
  Manager()->timeRemaining = 30.0f;
  Step(kFrame);
  EXPECT_FALSE(effect_->enabled);
  EXPECT_TRUE(Normal());
  EXPECT_EQ(text_->text, "30");
  EXPECT_NEAR(bar_->transform->local_scale.x, 29.9f / 90.0f * 4.0f, 1e-5f);
}

// The clock stands still without its text.
TEST_F(RoundTimerDisplayTest, NoTextNoClock) {
  Build();
  Event("PlayStart");
  eng().scene().Destroy(text_->wrapper);
  Step(kFrame);  // the text goes at the end of this frame
  const float left = Manager()->timeRemaining;
  Step(kFrame);
  Step(kFrame);
  EXPECT_EQ(Manager()->timeRemaining.get(), left);
}

// A challenge round whose time runs out on the real manager: the time-out sound and the end of
// the game come once; the game over stops the clock, which then stands.
TEST_F(RoundTimerDisplayTest, TheTimeRunsOutOnceAndTheClockStands) {
  Build();
  Manager()->flags = 0x7080;
  Manager()->mode = 6;
  Manager()->timeLimit = 1;
  Event("RoundReset");
  Event("PlayStart");
  Manager()->gameState = 1;
  round_class_ = RoundObjectClass("Tests.TimerRoundObject");
  script().Call(fn::CentralManager_RegisterRoundObject, Manager(), NewRoundObject("round"));
  for (int i = 0; i < 30; ++i) Step(kFrame);
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), 34), 1);
  EXPECT_EQ(CallsOf("round:GameOver"), std::vector<std::string>{"round:GameOver"});
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_FALSE(display_->running);
  EXPECT_TRUE(Normal());
  // The clock stands: neither the manager's time nor the display's moves any more.
  const float left = Manager()->timeRemaining;
  const float shown = display_->timeLeft;
  for (int i = 0; i < 10; ++i) Step(kFrame);
  EXPECT_EQ(Manager()->timeRemaining.get(), left);
  EXPECT_EQ(display_->timeLeft.get(), shown);
  EXPECT_LE(shown, 0.0f);
}

}  // namespace
}  // namespace game_test
