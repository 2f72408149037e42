// The head-up display of the stand-in match level over the engine's frame loop, with four
// players: the display's copies of the score template, numbered and placed; the panels stopped
// before play, following the manager in play, stopped at the round's end; the round message of
// the end, then hidden; and the count-in of the next round (the ready text, 3, 2, 1 with the
// tick, the start fade, the start text with the start sound, the play state, the play start at
// the round objects, the hidden label).
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/countdown_display.h"
#include "hud/localized_text.h"
#include "hud/player_status_panel.h"
#include "match_level_fixture.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"

namespace game_test {
namespace {

class HudFrameLoopTest : public MatchLevelTest {
 protected:
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  std::vector<engine::GameObject*> Copies() { return Named("ScoreTemplate(Clone)"); }
  gref<PlayerStatusPanel> PanelOf(engine::GameObject* go) {
    return ScriptOf<PlayerStatusPanel>(go, "PlayerStatusPanel");
  }
  bool Running(gref<PlayerStatusPanel> panel) {
    return eng().scene().FindAs<engine::Behaviour>(panel.address)->enabled;
  }
  engine::GameObject* ChildOf(engine::GameObject* go, const std::string& name) {
    for (engine::Transform* t : go->transform->children) {
      if (t->game_object->name == name) return t->game_object;
    }
    return nullptr;
  }
  engine::TextMesh* TextOf(engine::GameObject* go) {
    return static_cast<engine::TextMesh*>(On(go, "UnityEngine.TextMesh"));
  }
  engine::Renderer* RendererOf(engine::GameObject* go) {
    return static_cast<engine::Renderer*>(On(go, "UnityEngine.Renderer"));
  }
  // One frame; what the count-in label shows when it changes ("+" while shown), each sound and
  // fade from the stub-call record, and each change of the game state.
  void Frame(std::vector<std::string>& trace) {
    scripting::StartStubCallRecord();
    Step(kFrame);
    for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
      if (c.symbol == "SoundManager::PlayEffectAt" &&
          (c.arguments[1].word() == kCdTickSound || c.arguments[1].word() == kCdStartSound)) {
        trace.push_back(fmt::format("sound {}", c.arguments[1].word()));
      }
      if (c.symbol == "MaterialFader::BeginFrom") {
        trace.push_back(fmt::format("fade {}", c.arguments[1].number));
      }
    }
    engine::GameObject* label = Find("CountIn");
    const std::string shown = (RendererOf(label)->enabled ? "+" : "-") + TextOf(label)->text;
    if (shown != shown_) trace.push_back(shown);
    shown_ = shown;
    if (Manager()->gameState.get() != state_) {
      state_ = Manager()->gameState.get();
      trace.push_back(fmt::format("state {}", state_));
    }
  }
  std::string shown_;
  int32_t state_ = -1;
};

TEST_F(HudFrameLoopTest, FourPlayersCountedInFollowedByTheirPanels) {
  // Mode 6 on the bonus level: the computer players complete round one.
  ASSERT_TRUE(match_->SetUp(6, 0, kBonusSeed));
  Step(kFrame);
  round_class_ = RoundObjectClass("Tests.HudRoundWatch");
  script().Call(fn::CentralManager_RegisterRoundObject, Manager(), NewRoundObject("watch"));

  // One copy per player, numbered 1 to 4 beside its anchor; the template stays off stage.
  const std::vector<engine::GameObject*> copies = Copies();
  ASSERT_EQ(copies.size(), 4u);
  engine::GameObject* anchors = Find("Anchors");
  ASSERT_NE(anchors, nullptr);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PanelOf(copies[i])->playerNumber.get(), static_cast<int32_t>(i + 1));
    EXPECT_EQ(copies[i]->transform->parent, anchors->transform);
  }
  engine::GameObject* score_template = Find("ScoreTemplate");
  ASSERT_NE(score_template, nullptr);
  EXPECT_EQ(PanelOf(score_template)->playerNumber.get(), 1);
  EXPECT_EQ(eng().scene().WorldPosition(score_template->transform).y, -100.0f);

  // The count-in, told by the set-up's round reset, puts round one in play; the panels wait.
  std::vector<std::string> trace;
  for (int frames = 0; frames < 200 && Manager()->gameState != 1; ++frames) {
    Frame(trace);
    if (Manager()->gameState == 1) break;
    for (engine::GameObject* c : copies) EXPECT_FALSE(Running(PanelOf(c)));
  }
  ASSERT_EQ(Manager()->gameState.get(), 1);
  Frame(trace);
  // In play every panel runs and follows its player: its label, the score, the lives as pips.
  const auto expect_panels_follow = [&] {
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const gref<PlayerStatusPanel> panel = PanelOf(copies[i]);
      EXPECT_TRUE(Running(panel));
      EXPECT_EQ(TextOf(ChildOf(copies[i], "Label"))->text, fmt::format("P{}", i + 1));
      const uint32_t lives =
          script().Call<uint32_t>(fn::CentralManager_GetLives, Manager(), static_cast<int32_t>(i));
      EXPECT_EQ(panel->shownCount.get(), static_cast<int32_t>(lives));
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(RendererOf(ChildOf(copies[i], fmt::format("Pip{}", k)))->enabled,
                  static_cast<uint32_t>(k) < lives);
      }
      EXPECT_EQ(TextOf(ChildOf(copies[i], "Value"))->text,
                fmt::format("{}", script().Call<uint32_t>(fn::CentralManager_GetScore, Manager(),
                                                           static_cast<int32_t>(i))));
    }
  };
  expect_panels_follow();

  // Play completes the round: the panels stop and the round message (text 159 with the player
  // who finished last) shows, then hides.
  MatchTrace t;
  trace.clear();
  ASSERT_LT(PlayUntilOutOfPlay(t, 0), kPlayBound);
  ASSERT_EQ(CallsOf("watch:RoundComplete").size(), 1u);
  for (engine::GameObject* c : copies) EXPECT_FALSE(Running(PanelOf(c)));
  state_ = Manager()->gameState.get();
  for (int i = 0; i < 30; ++i) Frame(trace);
  EXPECT_FALSE(RendererOf(Find("CountIn"))->enabled);
  const int32_t last = script().Call<int32_t>(fn::CentralManager_GetLastFinishedPlayer, Manager());
  std::string message = Text(kCdFinishedMessageId);
  if (const size_t at = message.find("{0}"); at != std::string::npos) {
    message.replace(at, 3, std::to_string(last + 1));
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"+" + message, "-" + message}))
      << fmt::format("{}", fmt::join(trace, " | "));

  // The next round is counted in: the ready text, 3, 2, 1 with the tick, the start fade, the
  // start sound with the start text, the play state, one play start at the round objects, the
  // hidden label; the panels run again.
  trace.clear();
  Entry(fn::CentralManager_NextRound);
  for (int frames = 0; frames < 200 && Manager()->gameState != 1; ++frames) Frame(trace);
  ASSERT_EQ(Manager()->gameState.get(), 1);
  for (int i = 0; i < 20; ++i) Frame(trace);
  const std::string start = Text(kCdStartTextId);
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "+" + Text(kCdReadyTextId), "sound 33", "+3", "sound 33", "+2",
                       "sound 33", "+1", fmt::format("fade {}", SlotFloatValue(kCdStartFade + 3)),
                       "sound 35", "+" + start, "state 1", "-" + start}))
      << fmt::format("{}", fmt::join(trace, " | "));
  EXPECT_EQ(CallsOf("watch:PlayStart").size(), 2u);
  expect_panels_follow();
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test
