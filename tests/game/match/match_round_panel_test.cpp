// Matches whose rounds go on after a completed round, played in the engine's frame loop to their
// results with the level's own in-game menu: a round completed while the match goes on (mode 5 on
// the stand-in arena: a goal while several players are left; mode 6 on the bonus level: the
// computer players visit every place of the counter's layout) shows the panel between rounds a
// moment later, and its continue, pressed on the first pad as a person would, has the manager
// proceed to the next round: every character has its next-round reset, the next round's
// count-in counts it in (play stays off meanwhile) and then puts it in play; a player that
// finished the round before plays again and finishes at most once a round, and in mode 6 the
// counter's next layout is played. The match goes on until its game ends and the results show.
// Nothing else is raised from outside: no next round, no restart.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "character/player_character.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/engine/text.h"
#include "triggers/completion_counter.h"

namespace game_test {
namespace {

constexpr uint16_t kPadConfirm = 0x1000;  // the pad's A button: the menu's confirm
constexpr int kMatchBound = 6000;         // frames a whole match may take (300 s of play)
constexpr int kCountInBound = 100;        // frames from the continue until the count-in's play

struct PanelCase {
  const char* name;
  int32_t mode;
  int32_t seed;
};

class MatchRoundPanelTest : public MatchLevelTest,
                            public ::testing::WithParamInterface<PanelCase> {
 protected:
  bool Shown(engine::GameObject* go) {
    for (engine::Transform* t = go->transform; t; t = t->parent) {
      if (!t->game_object->active_self) return false;
    }
    return true;
  }
  void PadFrame(uint16_t buttons) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = buttons;
    eng().input().SetPad(0, pad);
    Step(kFrame);
    WatchFinishes();
  }
  // The slots that finished in the current round, in order: the manager counts each finish and
  // names the slot that finished last.
  void WatchFinishes() {
    const int32_t count = Manager()->finishedCount;
    if (count > finished_count_) round_finishes_.push_back(Manager()->lastFinishedPlayer);
    finished_count_ = count;
  }
  gref<PlayerCharacter> CharacterOf(engine::GameObject* player) {
    return ScriptOf<PlayerCharacter>(player, "PlayerCharacter");
  }
  // Whether every character has had its next-round reset: in play again (neither out of play
  // nor touching anything), its body clip rewound to the rewind speed and its animation
  // objects switched off. (The reset places nothing: a finished character is put back at its
  // respawn point by its own goal's respawn.)
  void ExpectRewound() {
    for (engine::GameObject* p : Players()) {
      if (!p) continue;
      const gref<PlayerCharacter> pc = CharacterOf(p);
      ASSERT_TRUE(pc);
      SCOPED_TRACE(fmt::format("slot {}", pc->playerIndex.get()));
      EXPECT_FALSE(static_cast<bool>(pc->outOfPlay));
      EXPECT_FALSE(static_cast<bool>(pc->hasContact));
      EXPECT_EQ(pc->fadeValue.get(), SlotFloatValue(kPcRewindSpeed));
      for (const uint32_t animation :
           {pc->bodyAnimation.get().address, pc->altAnimation.get().address}) {
        if (engine::GameObject* go = eng().scene().FindGameObject(animation)) {
          EXPECT_FALSE(go->active_self) << go->name;
        }
      }
    }
  }
  engine::GameObject* PlayerOfSlot(int32_t slot) {
    for (engine::GameObject* p : Players()) {
      if (p && CharacterOf(p)->playerIndex.get() == slot) return p;
    }
    return nullptr;
  }

  int32_t finished_count_ = 0;
  std::vector<int32_t> round_finishes_;
};

TEST_P(MatchRoundPanelTest, TheRoundPanelsContinueLeadsOnToTheResults) {
  const PanelCase& c = GetParam();
  ASSERT_TRUE(match_->SetUp(c.mode, 0, c.seed)) << eng().scenes().last_error().Text();
  engine::GameObject* panel = Find("RoundPanel");
  engine::GameObject* countdown = Find("ResumeCountdown");
  engine::GameObject* results = Find("ResultsPanel");
  const auto* count_in =
      dynamic_cast<engine::Behaviour*>(On(Find("CountIn"), "CountdownDisplay"));
  engine::GameObject* counter_object = Find("CompletionCounter");
  const auto counter = counter_object
                           ? ScriptOf<CompletionCounter>(counter_object, "CompletionCounter")
                           : gref<CompletionCounter>(0u);
  ASSERT_TRUE(panel && countdown && results && count_in);
  ASSERT_EQ(static_cast<bool>(counter), c.mode == 6);
  int frames = 0;
  for (; frames < 200 && Manager()->gameState != 1; ++frames) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start play";
  EXPECT_FALSE(Shown(panel)) << "the panel shows before a round is complete";

  int shows = 0;
  std::vector<int32_t> counters;  // the manager's round count at each show
  std::vector<int32_t> layouts;   // mode 6: the counter's layout played after each continue
  std::vector<int32_t> rejoined;  // mode 5: the slots that finished a round and moved in the next
  for (frames = 0; frames < kMatchBound && !Shown(results); ++frames) {
    PadFrame(0);
    if (!Shown(panel)) continue;
    // The round is complete: out of play, counted, and the match not over. No slot finished
    // twice in it.
    ++shows;
    counters.push_back(Manager()->levelCounter.get());
    EXPECT_NE(Manager()->gameState.get(), 1);
    std::vector<int32_t> sorted = round_finishes_;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "a slot finished twice in round " << shows;
    const std::vector<int32_t> finished = round_finishes_;
    round_finishes_.clear();

    PadFrame(kPadConfirm);
    PadFrame(0);
    EXPECT_FALSE(Shown(panel)) << "the continue left the panel open";
    if (Shown(results)) break;
    // The next round: every character reset for it, and the count-in's play.
    ExpectRewound();
    if (counter) layouts.push_back(counter->LayoutIndex.get());
    int wait = 0;
    while (wait < kCountInBound && Manager()->gameState != 1 && !Shown(results)) {
      PadFrame(0);
      ++wait;
    }
    ASSERT_EQ(Manager()->gameState.get(), 1) << "the next round's count-in did not start play";
    EXPECT_GT(wait, 10) << "play started before the count-in counted the round in";
    EXPECT_FALSE(count_in->enabled) << "the count-in still counts in play";
    // The resume count-down waits with its prompt.
    EXPECT_TRUE(Shown(countdown));
    // A player that finished the round before moves again in this one.
    std::vector<std::pair<int32_t, engine::Vec3>> starts;
    for (const int32_t slot : finished) {
      if (engine::GameObject* p = PlayerOfSlot(slot))
        starts.emplace_back(slot, eng().scene().WorldPosition(p->transform));
    }
    for (int i = 0; i < 60 && Manager()->gameState == 1; ++i) PadFrame(0);
    for (const auto& [slot, start] : starts) {
      const engine::Vec3 now = eng().scene().WorldPosition(PlayerOfSlot(slot)->transform);
      if (now.x != start.x || now.z != start.z) rejoined.push_back(slot);
    }
  }
  ASSERT_TRUE(Shown(results)) << "no results after " << frames << " frames";
  EXPECT_GE(shows, 1) << "no round was completed while the match went on";
  for (size_t i = 1; i < counters.size(); ++i) {
    EXPECT_GT(counters[i], counters[i - 1]) << "each show follows a new completed round";
  }
  if (c.mode == 6) {
    // The counter's layouts in turn: the second one after the first round.
    ASSERT_FALSE(layouts.empty());
    for (size_t i = 0; i < layouts.size(); ++i) EXPECT_EQ(layouts[i], static_cast<int32_t>(i + 1));
  } else {
    EXPECT_FALSE(rejoined.empty()) << "no finished player played the next round";
  }
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchRoundPanelTest,
                         ::testing::Values(PanelCase{"ArenaMode5", 5, 1},
                                           PanelCase{"BonusLevelMode6", 6, kBonusSeed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
