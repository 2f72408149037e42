// MatchResultsDisplay on a results object in the engine's frame loop with the central manager:
// its set-up (the label copies, which never copy themselves again), the ranking and the places,
// the variants' markers, the awards, the summary by kind of game, the challenge summary read from
// the times the match ended with, and Show reached through the manager's end of game.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hud/localized_text.h"
#include "hud/match_results_display.h"
#include "level_behaviour_fixture.h"
#include "manager/central_manager.h"
#include "manager/player_record.h"
#include "player/engine/text.h"
#include "player/scripting/stub_calls.h"
#include "save/unlock_entry.h"
#include "services/awards.h"
#include "services/score_report.h"
#include "sound/sound_manager.h"
#include "utility/delayed_call.h"

namespace game_test {
namespace {

// Builds a results screen in a running scene, shows it and reads the outcome back from parents,
// texts, renderers and active flags. SetUp swaps the award, report and sound calls for recorders,
// so awards_, reports_ and cues_ hold what a Show sent out. A test first sets the manager's mode
// and flags, then calls Build, which fills the player records and the display's arrays and steps
// one frame, then calls Show directly or lets the manager's end of game reach it. Several tests
// repeat this in a loop, with display_ pointing at the newest display and the recorders cleared
// between rounds.
class MatchResultsDisplayTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    // A fatal failure in the base set-up leaves just that function, so without this check the
    // stubs would be bound on a half-built fixture.
    if (HasFatalFailure()) return;
    script().BindStub(stub::Awards_Grant, [this](int32_t award) { awards_.push_back(award); });
    script().BindStub(stub::ScoreReport_Submit, [this](int32_t key, int32_t value) {
      // Key and value are joined into one string, so a single vector comparison checks both of
      // them along with the number and order of the reports.
      reports_.push_back(fmt::format("{}={}", key, value));
    });
    script().BindStub(stub::SoundManager_PlayEffect, [this](uint32_t, int32_t id) {
      cues_.push_back(id);
    });
    // The starting state has neither 0x80 nor 0x40 set. Tests that need a challenge, another
    // variant or the 0x40 case write the whole flags word again.
    Manager()->flags = 0x7000;
    Manager()->mode = 1;
  }
  uint32_t Obj(const std::string& name, bool with_renderer = false) {
    engine::GameObject* go = MakeObject(name);
    // The renderer starts switched off, so finding it enabled later proves that Show switched it
    // on.
    if (with_renderer) AddRenderer(go)->enabled = false;
    return go->wrapper;
  }
  Array<gref<Object>> Objects(const std::string& prefix, uint32_t n, bool with_renderer = false) {
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < n; ++i) list.push_back(Obj(fmt::format("{}{}", prefix, i), with_renderer));
    return Array<gref<Object>>(script().NewReferenceArray("UnityEngine.GameObject", list));
  }
  // Players with records and scores, then the display, started by one frame.
  void Build(const std::vector<uint32_t>& scores, int32_t humans = 1) {
    // The player count follows the number of scores, while the human count is set separately
    // because the awards depend on it.
    Manager()->playerCount = static_cast<int32_t>(scores.size());
    Manager()->humanPlayerCount = humans;
    for (uint32_t i = 0; i < scores.size(); ++i) {
      // The record has to exist before its score can be written, so this call comes first for the
      // slot.
      script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), static_cast<int32_t>(i),
                    Obj(fmt::format("player{}", i)));
      Manager()->playerRecords->at(i)->score = scores[i];
    }
    // The text, the renderer and the display sit on one object. A copy made for a label therefore
    // carries a display of its own, which is why the copies' displays must not run.
    results_ = MakeObject("results");
    template_ = eng().text().Add(results_);
    own_renderer_ = AddRenderer(results_);
    display_ = gref<MatchResultsDisplay>(AddBehaviour(results_, "MatchResultsDisplay"));
    // The arrays are filled between adding the behaviour and the Step at the end. That frame runs
    // the display's set-up, so a field assigned after it would come too late.
    display_->anchorsForOne = Objects("one", 1);
    display_->anchorsForTwo = Objects("two", 2);
    display_->anchorsForThree = Objects("three", 3);
    display_->anchorsForFour = Objects("four", 4);
    for (uint32_t i = 0; i < 4; ++i) {
      // The index is the number of places less one: four places take materials_[3] and one place
      // takes materials_[0]. The wrappers are appended, so a second Build puts its materials
      // behind the first four.
      materials_.push_back(eng().render().CreateMaterial(fmt::format("count{}", i))->wrapper);
      display_->countMaterials->set(i, gref<Object>(materials_.back()));
    }
    display_->playerMarkers = Objects("marker", 4, true);
    for (uint32_t i = 0; i < 4; ++i) {
      // A height of 7 is one the display would not leave in place, so a later reading of 0 shows
      // that Show positioned the marker.
      Go(display_->playerMarkers.get()->at(i).address)->transform->local_position = {0, 7, 0};
    }
    display_->alternateMarkers = Objects("alternate", 4, true);
    display_->panelObject = gref<Object>(Obj("panel"));
    display_->firstPlaceObject = gref<Object>(Obj("first"));
    display_->extraObject = gref<Object>(Obj("extra"));
    Step(0.0f);
  }
  engine::GameObject* Go(uint32_t wrapper) { return eng().scene().FindGameObject(wrapper); }
  std::string TextOn(uint32_t game_object) { return eng().text().TextOf(Go(game_object))->text; }
  // The two label arrays are indexed differently: a place label by its place in the ranking, a
  // value label by the player's slot. With the order {1, 2, 0, 3}, the winner's place label is
  // number 0 and its value label number 1.
  std::string Label(bool place, uint32_t i) {
    return TextOn((place ? display_->placeLabels : display_->valueLabels).get()->at(i).address);
  }
  std::string Text(int32_t id) {
    return script().ReadString(script().Call<uint32_t>(fn::LocalizedText_GetText, id));
  }
  // Builds the expected text by replacing the first {0} with the number. A text without the
  // placeholder comes back unchanged.
  std::string Formatted(int32_t id, int64_t value) {
    std::string t = Text(id);
    const size_t at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(value));
    return t;
  }
  // Returns 0 for an object at the top of the scene, which is how a marker that was given no place
  // is recognised.
  uint32_t ParentOf(uint32_t game_object) {
    engine::Transform* p = Go(game_object)->transform->parent;
    return p ? p->game_object->wrapper : 0u;
  }
  void Show() { script().Call(fn::MatchResultsDisplay_Show, display_); }
  int CountObjects(const std::string& name) {
    int n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      // The whole name is compared, so the count for "results" leaves out the objects called
      // "results(Clone)".
      if (go->name == name) ++n;
    });
    return n;
  }

  engine::GameObject* results_ = nullptr;
  engine::TextMesh* template_ = nullptr;
  engine::Renderer* own_renderer_ = nullptr;
  gref<MatchResultsDisplay> display_;
  // Grows by four with each Build, so a test that looks materials up by index after several builds
  // has to clear it in between.
  std::vector<uint32_t> materials_;
  std::vector<int32_t> awards_;
  std::vector<std::string> reports_;
  std::vector<int32_t> cues_;
};

// Many frames after the set-up: one working display, 2n label copies whose displays are off, and
// the manager's results field still on the one display.
TEST_F(MatchResultsDisplayTest, SetUpCopiesTheLabelsOnceAndRegisters) {
  Build({5, 9, 9, 1});
  // Twenty frames give a copy time to run a set-up of its own. If one did, it would copy itself
  // again, the clone count below would pass 8, and the manager's field could move to another
  // display.
  for (int i = 0; i < 20; ++i) Step(0.05f);
  EXPECT_EQ(Manager()->resultsSequence.get().address, display_.address);
  EXPECT_EQ(display_->labelTemplate.get().address, template_->wrapper);
  ASSERT_EQ(display_->placeLabels.get()->length(), 4u);
  ASSERT_EQ(display_->valueLabels.get()->length(), 4u);
  EXPECT_EQ(CountObjects("results"), 1);
  // Four players need four place labels and four value labels, which makes eight copies.
  EXPECT_EQ(CountObjects("results(Clone)"), 8);
  EXPECT_EQ(LookOf(own_renderer_), materials_[3]);
  EXPECT_FALSE(Go(display_->panelObject.get().address)->active_self);
  const gref<Object> copy = display_->placeLabels.get()->at(0);
  const auto* copied = eng().scene().GetComponentByName(Go(copy.address), "MatchResultsDisplay");
  // This has to be an ASSERT because the next line dereferences the pointer.
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(static_cast<const engine::Behaviour*>(copied)->enabled);
}

TEST_F(MatchResultsDisplayTest, FourPlayersAreRankedAndPlaced) {
  // Slots 1 and 2 tie on 9 points and the lower slot goes first, so the tie rule is checked
  // together with the ranking.
  Build({5, 9, 9, 1});
  Show();
  EXPECT_TRUE(Go(display_->panelObject.get().address)->active_self);
  EXPECT_EQ(cues_, std::vector<int32_t>{kMrdResultsCue});
  // {5, 9, 9, 1} -> order {1, 2, 0, 3}
  const std::string p = SlotText(kMrdPlacePrefix);
  // A place label names the player, counted from one, and not the rank. The order {1, 2, 0, 3}
  // therefore reads 2, 3, 1, 4.
  EXPECT_EQ(std::vector<std::string>({Label(true, 0), Label(true, 1), Label(true, 2), Label(true, 3)}),
            std::vector<std::string>({p + "2", p + "3", p + "1", p + "4"}));
  const Array<gref<Object>> anchors = display_->anchorsForFour;
  const uint32_t order[] = {1, 2, 0, 3};
  for (uint32_t place = 0; place < 4; ++place) {
    SCOPED_TRACE(place);
    // Markers and value labels are looked up by slot and the place label by place, yet the three
    // must end under the same anchor.
    const uint32_t slot = order[place];
    EXPECT_EQ(ParentOf(display_->playerMarkers.get()->at(slot).address), anchors->at(place).address);
    EXPECT_EQ(ParentOf(display_->valueLabels.get()->at(slot).address), anchors->at(place).address);
    EXPECT_EQ(ParentOf(display_->placeLabels.get()->at(place).address), anchors->at(place).address);
    EXPECT_EQ(Go(display_->placeLabels.get()->at(place).address)->transform->local_position.y,
              SlotFloatValue(kMrdPlaceLabelOffset + 1));
    EXPECT_EQ(Go(display_->valueLabels.get()->at(slot).address)->transform->local_position.y,
              SlotFloatValue(kMrdValueLabelOffset + 1));
    // Build left the marker at height 7, so 0 shows that it was moved onto the anchor and did not
    // keep its old offset.
    EXPECT_EQ(Go(display_->playerMarkers.get()->at(slot).address)->transform->local_position.y,
              0.0f);
    EXPECT_TRUE(RendererOf(eng().scene().GetComponentByName(
                               Go(display_->playerMarkers.get()->at(slot).address), "Renderer")
                               ->wrapper)
                    ->enabled);
  }
  // Several players, no run: the summary keeps the value start text.
  EXPECT_EQ(Label(false, 0), SlotText(kMrdValueStart));
  EXPECT_TRUE(awards_.empty());
  EXPECT_TRUE(reports_.empty());
}

// Flag 0x80 (a challenge) and the variants: one place in a challenge, taken by the best of all
// slots; variants 2 and 4 place the alternate markers at their offset.
TEST_F(MatchResultsDisplayTest, ChallengeAndVariants) {
  struct Case {
    int32_t flags;
    bool alternate;
  };
  // The variant is compared as a whole and not bit by bit: 0x3000 contains the 0x2000 bit and
  // 0x7080 contains both 0x2000 and 0x4000, but these two use the player markers. Just 0x2000 and
  // 0x4000 by themselves bring in the alternate ones.
  for (const Case& c : {Case{0x7080, false}, Case{0x2000, true}, Case{0x4000, true},
                        Case{0x3000, false}}) {
    SCOPED_TRACE(fmt::format("flags {:#x}", c.flags));
    Manager()->flags = c.flags;
    // The flags are written before this call so that the set-up and Show see the same kind of
    // game. Slot 1 has the best score, 8, and so takes the first anchor in all four cases.
    Build({3, 8, 1});
    Show();
    const Array<gref<Object>> markers =
        c.alternate ? display_->alternateMarkers.get() : display_->playerMarkers.get();
    const bool challenge = (c.flags & 0x80) != 0;
    const Array<gref<Object>> anchors =
        challenge ? display_->anchorsForOne.get() : display_->anchorsForThree.get();
    EXPECT_EQ(ParentOf(markers->at(1).address), anchors->at(0).address);
    // Three players would give index 2, but a challenge has a single place and so uses index 0
    // whatever the number of players.
    EXPECT_EQ(LookOf(own_renderer_), materials_[challenge ? 0 : 2]);
    const engine::Vec3 local = Go(markers->at(1).address)->transform->local_position;
    EXPECT_EQ(local.y, c.alternate ? SlotFloatValue(kMrdAlternateOffset + 1) : 0.0f);
    if (challenge) {
      // Slot 0 came second with 3 points. A challenge has no second place, so its marker stays
      // without a parent.
      EXPECT_EQ(ParentOf(display_->playerMarkers.get()->at(0).address), 0u);
      EXPECT_EQ(Label(true, 0), SlotText(kMrdPlacePrefix) + "2");
    }
    // The next Build appends four new materials. Without the clear, index 0 or 2 would still name
    // a material of the previous round's display.
    materials_.clear();
  }
}

// The awards: 11 for player one winning mode 5 alone, 2 for mode 0; none when another player wins,
// with two humans, or in a challenge. Award 3 once mode 1 was finished with and without flag 0x40.
TEST_F(MatchResultsDisplayTest, Awards) {
  struct Case {
    int32_t mode, humans, flags;
    std::vector<uint32_t> scores;
    std::vector<int32_t> awards;
  };
  // The columns are mode, humans, flags, scores and the awards expected. Each case that earns an
  // award is followed by cases that change one condition, such as the winner or the second human,
  // and so lose it. Mode 1 needs two matches and is tested separately.
  const Case cases[] = {
      {5, 1, 0x7000, {9, 2}, {11}}, {5, 1, 0x7000, {2, 9}, {}}, {5, 2, 0x7000, {9, 2}, {}},
      {5, 1, 0x7080, {9, 2}, {}},   {0, 1, 0x7000, {9, 2}, {2}}, {0, 2, 0x7000, {9, 2}, {}},
      {0, 1, 0x7000, {2, 9}, {}},   {3, 1, 0x7000, {9, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} humans {} flags {:#x}", c.mode, c.humans, c.flags));
    awards_.clear();
    Manager()->mode = c.mode;
    Manager()->flags = c.flags;
    Build(c.scores, c.humans);
    Show();
    EXPECT_EQ(awards_, c.awards);
  }
}

TEST_F(MatchResultsDisplayTest, AwardThreeComesOverTwoMatches) {
  Build({4, 1});
  // Both unlock bytes are cleared first, so each one found set below was set by a Show in this
  // test.
  Manager()->settings.unlockA = false;
  Manager()->settings.unlockB = false;
  Show();
  EXPECT_TRUE(Manager()->settings.unlockA);
  EXPECT_FALSE(Manager()->settings.unlockB);
  EXPECT_TRUE(awards_.empty());
  Show();  // the same state again: still one byte
  EXPECT_TRUE(awards_.empty());
  // This is the earlier flags word with 0x40 added. The first Show set unlockA and this one sets
  // unlockB, which completes the pair and gives the award.
  Manager()->flags = 0x7040;
  Show();
  EXPECT_TRUE(Manager()->settings.unlockB);
  EXPECT_EQ(awards_, std::vector<int32_t>{3});
  // Not in a run.
  awards_.clear();
  Manager()->scoreUnlock = gref<UnlockEntry>(script().NewObject("UnlockEntry"));
  Manager()->settings.unlockA = false;
  Show();
  EXPECT_FALSE(Manager()->settings.unlockA);
  EXPECT_TRUE(awards_.empty());
}

// The summary on the first slot's value label, by kind of game, and the reports.
TEST_F(MatchResultsDisplayTest, SummaryByKindOfGame) {
  struct Case {
    int32_t mode;
    bool run, achieved, unlocked;
    int32_t counter;
    std::vector<uint32_t> scores;
    std::string summary;
    std::vector<std::string> reports;
    bool hidden;  // first place and extra object deactivated
  };
  const std::string won = Text(kMrdRunWonTextId);
  const std::string lost = Text(kMrdRunLostTextId);
  const std::string unlock = Text(kMrdNewUnlockTextId);
  // This number goes into text 160 of the single-player summaries, so it must be set before Show
  // builds them.
  Manager()->levelCounter = 3;
  // One player without a run gets the level and score texts. Mode 1 reports under key 0, mode 6
  // under key 1, and mode 0 reports nothing. In a won run the new-unlock text is added with the
  // counter at 14 but not at 15. A lost run leaves that text out even though newlyUnlocked is set,
  // and it also hides two objects. The last case, two players without a run, keeps the start text.
  const Case cases[] = {
      {1, false, false, false, 0, {700}, Formatted(160, 3) + Formatted(167, 700), {"0=700"}, false},
      {6, false, false, false, 0, {600}, Formatted(160, 3) + Formatted(167, 600), {"1=600"}, false},
      {0, false, false, false, 0, {500}, Formatted(160, 3) + Formatted(167, 500), {}, false},
      {1, true, true, true, 14, {5, 6}, won + unlock, {}, false},
      {1, true, true, true, 15, {5, 6}, won, {}, false},
      {1, true, true, false, 0, {5}, won, {}, false},
      {1, true, false, true, 0, {5}, lost, {}, true},
      {1, false, false, false, 0, {5, 6}, "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("mode {} run {} achieved {} players {}", c.mode, c.run, c.achieved,
                             c.scores.size()));
    reports_.clear();
    Manager()->mode = c.mode;
    Manager()->settings.counterA = c.counter;
    // The manager outlives the round, so the previous case's run has to be dropped or a case
    // without a run would be treated as one.
    Manager()->scoreUnlock = gref<UnlockEntry>();
    if (c.run) {
      const gref<UnlockEntry> run(script().NewObject("UnlockEntry"));
      run->achieved = c.achieved;
      run->newlyUnlocked = c.unlocked;
      Manager()->scoreUnlock = run;
    }
    Build(c.scores);
    Show();
    EXPECT_EQ(Label(false, 0), c.summary.empty() ? SlotText(kMrdValueStart) : c.summary);
    EXPECT_EQ(reports_, c.reports);
    // Both sides are negated so that the table's hidden column can be compared directly with an
    // inactive object.
    EXPECT_EQ(!Go(display_->firstPlaceObject.get().address)->active_self, c.hidden);
    EXPECT_EQ(!Go(display_->extraObject.get().address)->active_self, c.hidden);
  }
}

// A challenge ended by the manager: the summary and report 2 read the time the match ended with.
TEST_F(MatchResultsDisplayTest, TheChallengeSummaryReadsTheTimesTheMatchEndedWith) {
  Manager()->flags = 0x7080;
  Build({0});
  Manager()->levelCounter = 4;
  // The time can be written after Build at the earliest, because Build creates the record.
  Manager()->playerRecords->at(0)->floatValue = 37.75f;
  // Show runs inside EndGame at the moment the delayed call would be started, so no later frame
  // can change the times before they are read.
  script().BindStub(stub::DelayedCall_StartAtRate,
                    [this](uint32_t, uint32_t, float, bool, float) {
                      script().Call(fn::MatchResultsDisplay_Show, display_);
                    });
  script().Call(fn::CentralManager_EndGame, Manager());
  // The summary drops the fraction of 37.75 and the report uses 38. With level 4 that gives 3700 +
  // 400 = 4100 in the text and 3800 + 400 = 4200 in the report.
  EXPECT_EQ(Label(false, 0), Formatted(160, 4) + Formatted(167, 100 * 37 + 100 * 4));
  EXPECT_EQ(reports_, std::vector<std::string>{fmt::format("2={}", 100 * 38 + 100 * 4)});
}

// The manager's end of game schedules Show on the display's own object; after the delay it runs.
TEST_F(MatchResultsDisplayTest, ShowComesThroughTheEndOfGame) {
  Build({3, 7});
  Manager()->gameState = 1;
  script().Call(fn::CentralManager_EndGame, Manager());
  // EndGame has returned but the delay has not run out, so the panel must still be off. The
  // hundred frames that follow add up to five seconds.
  EXPECT_FALSE(Go(display_->panelObject.get().address)->active_self);
  for (int i = 0; i < 100; ++i) Step(0.05f);
  EXPECT_TRUE(Go(display_->panelObject.get().address)->active_self);
  EXPECT_EQ(Label(true, 0), SlotText(kMrdPlacePrefix) + "2");
}

TEST_F(MatchResultsDisplayTest, HideAndAppendValueTexts) {
  Build({3, 7});
  Show();
  const gref<UnlockEntry> run(script().NewObject("UnlockEntry"));
  // The run is set after Show and before Hide, so Hide is the call that sees it, and the
  // first-place object is expected to go off with the panel.
  Manager()->scoreUnlock = run;
  script().Call(fn::MatchResultsDisplay_Hide, display_);
  EXPECT_FALSE(Go(display_->panelObject.get().address)->active_self);
  EXPECT_FALSE(Go(display_->firstPlaceObject.get().address)->active_self);
  // All four markers are checked although two players took part, since the array holds four
  // whatever the player count.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(RendererOf(eng().scene().GetComponentByName(
                                Go(display_->playerMarkers.get()->at(i).address), "Renderer")
                                ->wrapper)
                     ->enabled);
  }
  const uint32_t format = script().NewString(" [{0}]");
  const uint32_t two = script().NewArray<int32_t>({4, 5}).address;
  script().Call(fn::MatchResultsDisplay_AppendValueTexts, display_, two, format);
  // The values go to the labels by slot, so label 1 receives the second value, 5, behind the text
  // it already had.
  EXPECT_EQ(Label(false, 1), SlotText(kMrdValueStart) + " [5]");
  const uint32_t three = script().NewArray<int32_t>({1, 2, 3}).address;
  // Two players have two value labels, so the third value has no label and raises.
  EXPECT_EQ(RaisedKind([&] {
              script().Call(fn::MatchResultsDisplay_AppendValueTexts, display_, three, format);
            }),
            managed::ExceptionKind::kIndexOutOfRange);
  // The values 1 and 2 were appended before the third one failed, and nothing is rolled back.
  // Label 1 therefore keeps the [2] behind the earlier [5].
  EXPECT_EQ(Label(false, 1), SlotText(kMrdValueStart) + " [5] [2]");
}

}  // namespace
}  // namespace game_test
