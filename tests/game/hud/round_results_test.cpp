// The round-end displays: RoundResultsDisplay's announcement through the manager's message line
// (winner, tie, total), ResultText's two notices, and ResultPanel's two-player result and close,
// each on its object in the engine's frame loop with the central manager.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/localized_text.h"
#include "hud/message_label.h"
#include "hud/result_panel.h"
#include "hud/result_text.h"
#include "hud/round_results_display.h"
#include "input/input_blocker.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "manager/i_round_object.h"
#include "manager/player_record.h"
#include "player/engine/audio.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "save/unlock_entry.h"
#include "services/awards.h"
#include "utility/delayed_call.h"

namespace game_test {
namespace {

// Base of the three display suites below. It sets the manager to a known state, gives players
// scores, sends a round event straight to one object and records granted awards in awards_ for the
// tests to compare.
class RoundResultsTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal failure in the base set-up returns from that function only, so it is checked here
    // before Manager() is touched.
    if (HasFatalFailure()) return;
    Manager()->flags = 0x7000;
    Manager()->mode = 0;
    script().BindStub(stub::Awards_Grant, [this](int32_t award) { awards_.push_back(award); });
  }
  // Makes one player per score, in slot order. The scores are unsigned, so a value above the
  // signed range such as 0x80000000 can be given. Records beyond the new count are left alone;
  // playerCount alone says how many take part.
  void Scores(const std::vector<uint32_t>& scores) {
    Manager()->playerCount = static_cast<int32_t>(scores.size());
    for (uint32_t i = 0; i < scores.size(); ++i) {
      // The record has to exist before its score can be written through playerRecords below.
      script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), static_cast<int32_t>(i),
                    MakeObject(fmt::format("player{}", i))->wrapper);
      Manager()->playerRecords->at(i)->score = scores[i];
    }
  }
  // The handler the class list gives the event.
  template <typename T>
  void Event(gref<T> object, const char* event) {
    // The handler is looked up by event name on the object's own class and called directly, so
    // other round objects in the scene don't get the event. A failed ASSERT here leaves only this
    // helper; the test itself goes on.
    const uint32_t handler = managed::InterfaceMethodOf(managed::ClassOf(object.address),
                                                        Slot(kClassRoundObject), event);
    ASSERT_NE(handler, 0u) << event;
    script().Call(handler, object);
  }
  // Expected texts go through the game's own lookup, so they follow the language set at the time
  // of the call.
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  std::vector<int32_t> awards_;
};

// --- RoundResultsDisplay ---

class RoundResultsDisplayTest : public RoundResultsTest {
 protected:
  // Puts a new display on a new object and lets its start run with Step(0.0f). The template must
  // be assigned before that frame, because the start hides it. A repeated call leaves the earlier
  // display in the scene and points display_ and panel_ at the new one.
  void Build() {
    engine::GameObject* go = MakeObject("round results");
    go->transform->local_position = {0, 5, 0};
    panel_ = MakeObject("panel");
    panel_->transform->local_position = {1, 2, 3};
    panel_->transform->local_scale = {2, 2, 2};
    eng().text().Add(panel_)->text = "old";
    display_ = gref<RoundResultsDisplay>(AddBehaviour(go, "RoundResultsDisplay"));
    display_->panelTemplate = gref<Object>(panel_->wrapper);
    Step(0.0f);
    script().BindStub(stub::MessageLabel_Show, [this](uint32_t, uint32_t text) {
      messages_.push_back(script().ReadString(text));
    });
    // Colours are kept as text in the shortest form that gives back the same float, so comparing
    // the strings compares the exact values.
    script().BindStub(stub::MessageLabel_SetColour, [this](uint32_t, Colour c) {
      colours_.push_back(fmt::format("{},{},{}", c.r, c.g, c.b));
    });
  }
  // Slots count from 0 while the messages count from 1: slot 1 is the colour for "Player 2".
  std::string ColourOf(uint32_t slot) {
    const Colour c = Manager()->playerColours->at(slot);
    return fmt::format("{},{},{}", c.r, c.g, c.b);
  }
  engine::GameObject* panel_ = nullptr;
  gref<RoundResultsDisplay> display_;
  std::vector<std::string> messages_, colours_;
};

TEST_F(RoundResultsDisplayTest, AnnouncesTheWinnerTheTieOrTheTotal) {
  struct Case {
    int32_t mode, flags;
    std::vector<uint32_t> values;
    std::string message;
    int32_t colour;  // the winner's slot; -1 the tie colour; -2 none
  };
  const std::string w = "Player ";
  // With mode 0, two of three players sharing the best score still give a winner, the lower slot;
  // a tie needs all three equal. Two equal scores are a tie in mode 2 but a win for player 1 in
  // mode 0. Flag 0x100 (0x7000 + 0x100) gives the sum instead, 1 + 2 + 3 + 4 = 10, with no colour.
  // The last row needs an unsigned comparison: as a signed number 0x80000000 is negative and would
  // lose to 3.
  const Case cases[] = {
      {0, 0x7000, {3, 7, 5}, "Player 2 wins with 7 points", 1},
      {2, 0x7000, {4, 4}, "It's a tie!", -1},
      {0, 0x7000, {4, 4}, "Player 1 wins with 4 points", 0},  // two share the best: the lower
      {0, 0x7000, {1, 4, 4}, "Player 2 wins with 4 points", 1},
      {0, 0x7000, {4, 4, 4}, "It's a tie!", -1},
      {2, 0x7000, {0, 0}, "It's a tie!", -1},
      {2, 0x7000, {1, 6}, "Player 2 wins with 6 items", 1},
      {0, 0x7100, {1, 2, 3, 4}, "Team total: 10 points", -2},
      {2, 0x7100, {1, 2, 3, 4}, "Team total: 10 points", -2},
      {0, 0x7000, {0x80000000u, 3}, "Player 1 wins with 2147483648 points", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} flags {:#x} {}", c.mode, c.flags, c.message));
    Manager()->mode = c.mode;
    Manager()->flags = c.flags;
    Scores(c.values);
    // The collected counts get the same numbers as the scores, so each row needs just one list of
    // values whichever of the two the mode uses.
    Redirect(fn::CentralManager_GetCollectedCounts, [&](uint32_t) {
      return script().NewArray<int32_t>(std::vector<int32_t>(c.values.begin(), c.values.end())).address;
    });
    Build();
    // From the second case on the recording stubs are already bound while Build runs its frame, so
    // the lists are emptied just before the event.
    messages_.clear();
    colours_.clear();
    Event(display_, "GameOver");
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    // The whole list is compared, so a colour set twice fails as well, and -2 expects that no
    // colour was set.
    const std::vector<std::string> colour =
        c.colour >= 0 ? std::vector<std::string>{ColourOf(static_cast<uint32_t>(c.colour))}
        : c.colour == -1 ? std::vector<std::string>{"1,0.92156863,0.015686275"}
                         : std::vector<std::string>{};
    EXPECT_EQ(colours_, colour);
    // resultsPanel refers to the copy made from the template. It should hang under the display's
    // object and keep the template's local z of 3 and scale of 2.
    engine::GameObject* copy = eng().scene().FindGameObject(display_->resultsPanel.get().address);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform->parent->game_object->name, "round results");
    EXPECT_EQ(copy->transform->local_position.z, 3.0f);
    EXPECT_EQ(copy->transform->local_scale.x, 2.0f);
    // The copy's own text is emptied when a winner or tie is announced; with flag 0x100 it still
    // reads the template's "old".
    EXPECT_EQ(eng().text().TextOf(copy)->text, (c.flags & 0x100) ? "old" : "");
  }
}

TEST_F(RoundResultsDisplayTest, OnePlayerNothingAndTheResetsRemoveTheCopy) {
  Scores({5});
  Build();
  EXPECT_FALSE(panel_->active_self);  // the template hidden at start
  EXPECT_TRUE(managed::ListContains(ManagerStatics()->roundObjects.get(), display_.address));
  // With a single player the event neither shows a message nor makes a copy.
  Event(display_, "GameOver");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(display_->resultsPanel.get().address, 0u);
  for (const char* remover : {"RoundReset", "PlayStart"}) {
    SCOPED_TRACE(remover);
    Scores({5, 6});
    Event(display_, "GameOver");
    // Only the address is kept, since the object behind it is expected to be gone later in the
    // pass.
    const uint32_t copy = display_->resultsPanel.get().address;
    for (const char* other : {"RoundComplete", "NextRound", "Restart"}) Event(display_, other);
    // A frame runs before each lookup, so a destroy that takes effect at the end of the frame
    // would show up here too, not only after the remover.
    Step(0.0f);
    EXPECT_NE(eng().scene().FindGameObject(copy), nullptr);
    Event(display_, remover);
    Step(0.0f);
    EXPECT_EQ(eng().scene().FindGameObject(copy), nullptr);
    Event(display_, remover);  // the destroyed reference fails the truth test
  }
}

// --- ResultText ---

class ResultTextTest : public RoundResultsTest {
 protected:
  // The text and the renderer are on the object before the behaviour is added, so both are there
  // when its start runs in the frame below.
  void Build() {
    engine::GameObject* go = MakeObject("result text");
    text_ = eng().text().Add(go);
    renderer_ = AddRenderer(go);
    result_ = gref<ResultText>(AddBehaviour(go, "ResultText"));
    Step(0.0f);
  }
  engine::TextMesh* text_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  gref<ResultText> result_;
};

TEST_F(ResultTextTest, TheGameOverTextByTheManagersState) {
  struct Case {
    int32_t run;  // -1 none, 0 lost, 1 won
    int32_t flags, mode, level_counter, round_stage, levels;
    int32_t text;  // text id; 0 the next text
    bool award;
  };
  // A run entry decides first: achieved gives 161, otherwise 162, even at stage 9 of 4. With no
  // run, mode 1 under flag 0x80 turns on the level counter: 49 gives 162, 50 the next text. In
  // mode 6 stage 3 of 4 gives 182, while stages 4 and 5 give 161 and the award. Mode 1 without the
  // flag gives the next text.
  const Case cases[] = {
      {1, 0x7080, 6, 0, 0, 4, 161, false}, {0, 0x7080, 6, 0, 9, 4, 162, false},
      {-1, 0x7080, 1, 49, 0, 4, 162, false}, {-1, 0x7080, 1, 50, 0, 4, 0, false},
      {-1, 0x7080, 6, 50, 3, 4, 182, false}, {-1, 0x7000, 6, 0, 3, 4, 182, false},
      {-1, 0x7000, 6, 0, 4, 4, 161, true},   {-1, 0x7000, 6, 0, 5, 4, 161, true},
      {-1, 0x7000, 1, 0, 0, 4, 0, false},
  };
  Build();
  // The award comes with the text already set.
  std::vector<std::string> award_texts;
  // This takes the place of the fixture's recorder and also notes what the text mesh shows at the
  // moment of the grant, which a check after the event could not tell.
  script().BindStub(stub::Awards_Grant, [&](int32_t award) {
    awards_.push_back(award);
    award_texts.push_back(text_->text);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("run {} flags {:#x} mode {} stage {}", c.run, c.flags, c.mode,
                             c.round_stage));
    awards_.clear();
    Manager()->flags = c.flags;
    Manager()->mode = c.mode;
    Manager()->levelCounter = c.level_counter;
    Manager()->roundStage = c.round_stage;
    Redirect(fn::CentralManager_GetCompletionTargetCount, [&](uint32_t) { return c.levels; });
    // Cleared for each row, or a row with run -1 would still see the run entry of the row before.
    Manager()->scoreUnlock = gref<UnlockEntry>();
    if (c.run >= 0) {
      const gref<UnlockEntry> run(script().NewObject("UnlockEntry"));
      run->achieved = c.run == 1;
      Manager()->scoreUnlock = run;
    }
    // Switched off before each event, so that finding it on afterwards shows this event did it.
    renderer_->enabled = false;
    Event(result_, "GameOver");
    EXPECT_EQ(text_->text, c.text ? Text(c.text) : script().ReadString(result_->nextText.get().address));
    EXPECT_TRUE(renderer_->enabled);
    EXPECT_EQ(awards_, c.award ? std::vector<int32_t>{5} : std::vector<int32_t>{});
    if (c.award) {
      EXPECT_EQ(award_texts.back(), Text(161));
    }
    // Emptied so that the next row cannot pass on text left by this one.
    text_->text.clear();
  }
}

// The next round's text: 161 in a challenge (in the current language), else the text of
// construction; the timed effect hides it; the other events leave it.
TEST_F(ResultTextTest, TheNextRoundTextAndItsHide) {
  Build();
  const std::string at_construction = Text(kRtxDefaultTextId);
  EXPECT_FALSE(renderer_->enabled);
  EXPECT_EQ(script().ReadString(result_->defaultText.get().address), at_construction);
  // The language changes after construction so the two sources can be told apart: the default text
  // is the string stored then, the won text is looked up at the event. The ASSERT below makes sure
  // the two languages really differ for this id.
  script().Call(fn::LocalizedText_SetLanguage, 0);
  ASSERT_NE(Text(kRtxDefaultTextId), at_construction);
  Event(result_, "NextRound");
  EXPECT_EQ(text_->text, at_construction);
  Manager()->flags = 0x7080;
  Event(result_, "NextRound");
  EXPECT_EQ(text_->text, Text(kRtxWonTextId));
  EXPECT_TRUE(renderer_->enabled);
  for (const char* other : {"RoundReset", "PlayStart", "RoundComplete", "Restart"}) {
    Event(result_, other);
  }
  EXPECT_TRUE(renderer_->enabled);
  EXPECT_EQ(text_->text, Text(kRtxWonTextId));
  // The effect runs on the frame time at its own rate: still there after two short frames, gone
  // once its time has passed, also with the game clock stopped.
  SetTimeFactor(0.0f);
  Step(0.05f);
  Step(0.05f);
  EXPECT_TRUE(renderer_->enabled);
  // A hundred frames of 0.05 s add 5 s to the 0.1 s above. That is an upper bound for the effect,
  // not its exact length.
  for (int i = 0; i < 100; ++i) Step(0.05f);
  EXPECT_FALSE(renderer_->enabled);
}

// --- ResultPanel ---

class ResultPanelTest : public RoundResultsTest {
 protected:
  // Wires every reference before the one frame that runs the panel's start. With markers false the
  // two marker references stay unset, so closing is also tried without them. behaviours_ is only
  // appended to, and State() reads its first three entries, so a test that builds again must clear
  // it first.
  void Build(bool markers = true) {
    panel_object_ = MakeObject("result panel");
    renderer_ = AddRenderer(panel_object_);
    renderer_->enabled = false;
    for (int i = 0; i < 3; ++i) {
      behaviours_.push_back(eng().scene().Add<engine::AudioSource>(MakeObject(fmt::format("b{}", i))));
    }
    camera_ = eng().scene().Add<engine::Camera>(MakeObject("camera"));
    // Bits 0 to 18 are set, which includes 0x2000, so the start's clearing of that bit can be
    // seen.
    camera_->culling_mask = 0x7FFFF;
    open_ = eng().scene().Add<engine::AudioSource>(MakeObject("open"));
    closed_ = eng().scene().Add<engine::AudioSource>(MakeObject("closed"));
    // Both clips last 10 s, far longer than the frames these tests run, so a sound that is not
    // playing was stopped or never started.
    open_->clip = eng().audio().CreateClip("open", 10.0f)->wrapper;
    closed_->clip = eng().audio().CreateClip("closed", 10.0f)->wrapper;
    panel_ = gref<ResultPanel>(AddBehaviour(panel_object_, "ResultPanel"));
    panel_->firstBehaviour = gref<Object>(behaviours_[0]->wrapper);
    panel_->secondBehaviour = gref<Object>(behaviours_[1]->wrapper);
    panel_->fourthBehaviour = gref<Object>(behaviours_[2]->wrapper);
    panel_->maskedBehaviour = gref<Object>(camera_->wrapper);
    panel_->openSound = gref<Object>(open_->wrapper);
    panel_->closedSound = gref<Object>(closed_->wrapper);
    if (markers) {
      first_ = MakeObject("first winner");
      second_ = MakeObject("second winner");
      panel_->firstWinnerMarker = gref<Object>(first_->wrapper);
      panel_->secondWinnerMarker = gref<Object>(second_->wrapper);
    }
    Step(0.0f);
  }
  // The switches as "first second masked fourth", with the mask bit, the sounds and the markers.
  std::string State() {
    // The bools print without spaces: "truefalsetruefalse" means first on, second off, masked on,
    // fourth off. The camera stands third and behaviours_[2] fourth. A marker that was not made
    // prints as false.
    return fmt::format("{}{}{}{} mask {} open {} closed {} markers {}{}", behaviours_[0]->enabled,
                       behaviours_[1]->enabled, camera_->enabled, behaviours_[2]->enabled,
                       (camera_->culling_mask & 0x2000) != 0, open_->playing, closed_->playing,
                       first_ && first_->active_self, second_ && second_->active_self);
  }
  void Buttons(uint32_t controller, int32_t word) { SetButtons(controller, word); }

  engine::GameObject* panel_object_ = nullptr;
  engine::Renderer* renderer_ = nullptr;
  std::vector<engine::AudioSource*> behaviours_;
  engine::Camera* camera_ = nullptr;
  engine::AudioSource *open_ = nullptr, *closed_ = nullptr;
  engine::GameObject *first_ = nullptr, *second_ = nullptr;
  gref<ResultPanel> panel_;
};

TEST_F(ResultPanelTest, PreparedAtStartThenTheHigherScoreIsMarked) {
  struct Case {
    uint32_t a, b;
    bool first, second;
  };
  // Equal scores mark neither side. The last row again needs an unsigned comparison for the first
  // player to win.
  const Case cases[] = {{7, 3, true, false}, {3, 7, false, true}, {5, 5, false, false},
                        {0x80000000u, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} against {}", c.a, c.b));
    behaviours_.clear();
    Scores({c.a, c.b});
    Build();
    EXPECT_TRUE(renderer_->enabled);
    EXPECT_EQ(State(), "truefalsetruefalse mask false open true closed false markers falsefalse");
    Event(panel_, "NextRound");
    // Besides the marker, the event switches on the second and fourth behaviours; the mask and the
    // sounds stay as the start left them.
    EXPECT_EQ(State(), fmt::format("truetruetruetrue mask false open true closed false markers {}{}",
                                   c.first, c.second));
    for (const char* other : {"RoundReset", "PlayStart", "RoundComplete", "GameOver", "Restart"}) {
      Event(panel_, other);
    }
    EXPECT_TRUE(panel_object_->active_self);
  }
}

// A held start on controller 0 or 1 closes the panel once the gate lets input through: flags 0x1
// and 0x2 and two players before the play start; controllers 2 and 3 do nothing.
TEST_F(ResultPanelTest, StartOnTheFirstTwoControllersCloses) {
  for (const uint32_t controller : {0u, 1u}) {
    SCOPED_TRACE(controller);
    behaviours_.clear();
    Scores({1, 2});
    // Reset in each pass, because closing leaves 0x7003 behind and the second pass could then not
    // show that the flags were set again.
    Manager()->flags = 0x7000;
    Build(controller == 0);
    std::vector<std::string> seen;
    // Flags and player count are noted inside the call, which shows they are already in place when
    // play starts: 0x7000 with 0x1 and 0x2 added is 0x7003.
    Redirect(fn::CentralManager_StartPlay, [&](uint32_t) {
      seen.push_back(fmt::format("flags {:#x} players {}", Manager()->flags.get(),
                                 Manager()->playerCount.get()));
    });
    for (uint32_t other : {2u, 3u}) {
      SetButtons(other, 0x40);
      Step(0.02f);
      // Released again, so no other controller is holding start when the tested one is pressed.
      SetButtons(other, 0);
    }
    EXPECT_TRUE(seen.empty());
    gref<InputBlocker> gate = script().Call<gref<InputBlocker>>(fn::InputBlocker_get_Instance);
    Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return true; });
    // The button goes down while the gate blocks and is not let go before it opens, so the close
    // has to come from the held state and not from a new press.
    SetButtons(controller, 0x40);
    Step(0.02f);
    EXPECT_TRUE(seen.empty());
    Redirect(fn::InputBlocker_IsBlocking, [](uint32_t) { return false; });
    Step(0.02f);
    // Start is still held in this second frame; the single entry expected in seen shows that play
    // starts only once.
    Step(0.02f);
    EXPECT_EQ(seen, std::vector<std::string>{"flags 0x7003 players 2"});
    EXPECT_FALSE(panel_object_->active_self);
    // Closing reverses the first and masked switches, the mask bit and both sounds, while the
    // second and fourth stay on. No NextRound was sent, so no marker is active.
    EXPECT_EQ(State(), fmt::format("falsetruefalsetrue mask true open false closed true markers falsefalse"));
    // Let go so that the next pass does not begin with this controller still holding start.
    SetButtons(controller, 0);
    static_cast<void>(gate);
  }
}

}  // namespace
}  // namespace game_test
