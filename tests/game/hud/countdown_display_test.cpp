// CountdownDisplay over engine frames with the central manager: the round reset's ready text,
// the count 3, 2, 1 with its ticks, the start text with the start sound, the play start at the
// round objects, the start fade and the play state, the hidden label; the round messages after a
// round completion; a round that ends before the count-in's end call; and a next round asked for
// right after a round message.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "manager/central_manager.h"
#include "hud/countdown_display.h"
#include "level_behaviour_fixture.h"
#include "hud/localized_text.h"
#include "effects/material_fader.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"
#include "sound/sound_manager.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.05f;

class CountdownDisplayTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    // The sound manager has no clips on this scene: its effects are read from the stub-call record.
    script().BindStub(stub::SoundManager_PlayEffectAt, [](uint32_t, int32_t, Vector3) {});
    round_class_ = RoundObjectClass("Tests.CountInRoundObject");
    script().Call(fn::CentralManager_RegisterRoundObject, Manager(), NewRoundObject("round"));
    engine::GameObject* go = MakeObject("countdown");
    go->transform->local_position = {1, 2, 3};
    text_ = eng().text().Add(go);
    renderer_ = AddRenderer(go);
    display_ = gref<CountdownDisplay>(AddBehaviour(go, "CountdownDisplay"));
    Step(kFrame);  // starts: hidden, registered, no step
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  bool Stepping() { return eng().scene().FindAs<engine::Behaviour>(display_.address)->enabled; }
  // Frames until the time has passed, each frame's label text noted when it changes (with "+"
  // while the label shows) and each sound by its id, from the stub-call record.
  void Run(float seconds) {
    scripting::StartStubCallRecord();
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      Step(kFrame);
      for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
        if (c.symbol == "SoundManager::PlayEffectAt") {
          trace_.push_back(fmt::format("sound {}", c.arguments[1].word()));
        }
        if (c.symbol == "MaterialFader::BeginFrom") {
          trace_.push_back(fmt::format("fade {}", c.arguments[1].number));
        }
      }
      scripting::StartStubCallRecord();
      const std::string shown = (renderer_->enabled ? "+" : "-") + text_->text;
      if (trace_.empty() || shown != last_shown_) trace_.push_back(shown);
      last_shown_ = shown;
      if (Manager()->gameState.get() != last_state_) {
        last_state_ = Manager()->gameState.get();
        trace_.push_back(fmt::format("state {}", last_state_));
      }
    }
    scripting::StopStubCallRecord();
  }

  gref<CountdownDisplay> display_;
  engine::TextMesh* text_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  std::vector<std::string> trace_;
  std::string last_shown_;
  int32_t last_state_ = -1;
};

TEST_F(CountdownDisplayTest, StartHidesTheLabelStylesItAndWaits) {
  EXPECT_EQ(display_->countLabel.get().address, text_->wrapper);
  EXPECT_EQ(script().ReadString(display_->readyText.get().address), Text(kCdReadyTextId));
  EXPECT_EQ(display_->count.get(), 3);
  EXPECT_FALSE(renderer_->enabled);
  EXPECT_FALSE(Stepping());
  EXPECT_EQ(text_->character_size, SlotFloatValue(kCdCharacterSize));
  // Nothing counts in without a round event.
  Manager()->gameState = 0;
  Run(1.0f);
  EXPECT_FALSE(renderer_->enabled);
  EXPECT_EQ(Manager()->gameState.get(), 0);
}

// The whole count-in of a round, started by the round reset (in a challenge game with its own
// ready text): one play start, after which the label hides.
TEST_F(CountdownDisplayTest, TheRoundResetCountsTheRoundInAndStartsPlayOnce) {
  for (const bool challenge : {false, true}) {
    SCOPED_TRACE(challenge);
    trace_.clear();
    calls_.clear();
    last_state_ = -1;
    Manager()->flags = challenge ? 0x80 : 0;
    Manager()->gameState = 0;
    script().Call(fn::CentralManager_ResetRound, Manager());
    Run(0.5f + 3 * SlotFloatValue(kCdStepLength) + 1.0f);
    const std::string ready = Text(challenge ? kCdChallengeReadyTextId : kCdReadyTextId);
    EXPECT_EQ(trace_, (std::vector<std::string>{
                          "+" + ready, "state 0", "sound 33", "+3", "sound 33", "+2", "sound 33",
                          "+1", fmt::format("fade {}", SlotFloatValue(kCdStartFade + 3)),
                          "sound 35", "+" + Text(kCdStartTextId), "state 1",
                          "-" + Text(kCdStartTextId)}));
    EXPECT_EQ(CallsOf("round:PlayStart"), std::vector<std::string>{"round:PlayStart"});
    EXPECT_FALSE(Stepping());
    // The fade the manager's effect object runs: the count-in's values.
    const gref<MaterialFader> fader(eng().scene().GetComponentByName(
        eng().scene().FindGameObject(Manager()->effectObject.get().address), "MaterialFader")
                                        ->wrapper);
    EXPECT_EQ(fader->duration.get(), SlotFloatValue(kCdStartFade));
    EXPECT_EQ(fader->speed.get(), SlotFloatValue(kCdStartFade + 1));
    EXPECT_EQ(fader->depth.get(), SlotFloatValue(kCdStartFade + 2));
  }
}

// A round that ends in play before the count-in's end call (here at once after the play start)
// stays out of play: the end call only hides the label.
TEST_F(CountdownDisplayTest, ARoundThatEndsBeforeTheEndCallStaysOutOfPlay) {
  Manager()->gameState = 0;
  script().Call(fn::CentralManager_ResetRound, Manager());
  for (int i = 0; i < 200 && Manager()->gameState.get() != 1; ++i) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
  script().Call(fn::CentralManager_CompleteRound, Manager());
  ASSERT_EQ(Manager()->gameState.get(), 0);
  Run(SlotFloatValue(kCdFinishTiming) + 1.0f);
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_FALSE(renderer_->enabled);
  EXPECT_FALSE(Stepping());
  EXPECT_EQ(CallsOf("round:PlayStart"), std::vector<std::string>{"round:PlayStart"});
}

// A step comes once the step timer reaches the threshold exactly, and not before.
TEST_F(CountdownDisplayTest, AStepComesWhenTheTimerReachesTheThreshold) {
  ASSERT_EQ(SlotFloatValue(kCdStepThreshold), 0.0f);
  script().Call(fn::CountdownDisplay_Restart, display_);
  EXPECT_TRUE(Stepping());
  display_->stepTimer = 0.5f;
  Step(0.25f);
  EXPECT_EQ(display_->count.get(), 3);
  EXPECT_EQ(text_->text, "3");
  Step(0.25f);  // exactly 0
  EXPECT_EQ(display_->count.get(), 2);
  EXPECT_EQ(text_->text, "2");
  EXPECT_EQ(display_->stepTimer.get(), SlotFloatValue(kCdStepLength));
}

// Round messages: text 161 in a challenge below the level counter 50, else text 159 with the
// player who finished last; both hide again before the next round is asked for.
TEST_F(CountdownDisplayTest, TheRoundCompletionShowsItsMessageAndHidesIt) {
  struct Case {
    int32_t flags, level_counter;
    bool challenge_text;
  };
  for (const Case& c : {Case{0x80, 48, true}, Case{0x80, 49, false}, Case{0, 10, false}}) {
    SCOPED_TRACE(c.level_counter);
    trace_.clear();
    Manager()->flags = c.flags;
    Manager()->levelCounter = c.level_counter;  // the completion raises it by one
    Manager()->lastFinishedPlayer = 2;
    script().Call(fn::CentralManager_CompleteRound, Manager());
    Run(1.0f);
    std::string message = Text(c.challenge_text ? kCdChallengeMessageId : kCdFinishedMessageId);
    if (!c.challenge_text) {
      const size_t at = message.find("{0}");
      if (at != std::string::npos) message.replace(at, 3, "3");
    }
    ASSERT_GE(trace_.size(), 2u);
    EXPECT_EQ(trace_[0], "+" + message);
    EXPECT_EQ(trace_.back(), "-" + message);
    EXPECT_FALSE(Stepping());
  }
}

// A next round asked for while the round message is still up: the ready text shows and the
// count runs to the play start with its label visible, since the message hides before it.
TEST_F(CountdownDisplayTest, ANextRoundSoonAfterTheMessageStillCountsInVisibly) {
  script().Call(fn::CentralManager_CompleteRound, Manager());
  Run(0.8f);  // the message's last hide is due at 0.75 s
  trace_.clear();
  script().Call(fn::CentralManager_NextRound, Manager());
  Run(0.5f + SlotFloatValue(kCdStepLength) / 2);
  EXPECT_TRUE(renderer_->enabled);
  EXPECT_TRUE(Stepping());
  EXPECT_EQ(text_->text, "3");
  Run(3 * SlotFloatValue(kCdStepLength));
  EXPECT_EQ(CallsOf("round:PlayStart"), std::vector<std::string>{"round:PlayStart"});
  EXPECT_EQ(Manager()->gameState.get(), 1);
}

}  // namespace
}  // namespace game_test
