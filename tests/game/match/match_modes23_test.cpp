// Whole matches in game modes 2 (the rush rules) and 3 (the one-item goal rules) on the stand-in
// match level, four computer players (slot 0 stays on its unpressed controller), carried through
// round one, the next round, round two and the restart by the central manager's own entries as
// in mode 1 (tests/game/match_level_fixture.h). Each mode's own rules are watched in every frame
// of play: in mode 2 the aura that each character's round start hides and a rush shows, the
// rush the level's pads hand out, the prop of a goal, and scores that no row, goal or collected
// item raises; in mode 3 the board's two-template spawn cycle, the touch pads, the marker a
// death takes off, and the goals' 500 points. A challenge game in mode 2 ends by its own rule.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "character/aura_index.h"
#include "board/board_behaviour.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "manager/named_entry_list.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"
#include "player/engine/text.h"
#include "player/managed/class.h"
#include "player/managed/list.h"
#include "character/player_character.h"
#include "strategies/player_character_strategy_a.h"
#include "strategies/player_character_strategy_e.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

constexpr int32_t kModeRush = 2;
constexpr int32_t kModeOneItem = 3;
constexpr int32_t kEventDeath = 0;     // the player record's counter of deaths
constexpr int32_t kRushHopSound = 20;  // a rushing character's hop sound
constexpr uint32_t kGoalPoints = 500;  // mode 3's goal (and a collected item outside modes 2, 5)
// The seed of the mode-3 match: the computer players step on several of the board's regular
// copies in round one.
constexpr int32_t kModeThreeSeed = 8;

class MatchModes23Test : public MatchLevelTest {
 protected:
  gref<PlayerCharacter> Character(engine::GameObject* player) {
    return ScriptOf<PlayerCharacter>(player, "PlayerCharacter");
  }
  template <typename T>
  T* As(engine::Component* c) {
    return c ? eng().scene().FindAs<T>(c->wrapper) : nullptr;
  }
  engine::GameObject* ChildNamed(engine::GameObject* parent, const std::string& name) {
    for (engine::Transform* child : parent->transform->children) {
      if (child->game_object->name == name && !child->game_object->destroy_pending)
        return child->game_object;
    }
    return nullptr;
  }
  int32_t Counter(uint32_t slot, int32_t kind) {
    const gref<PlayerRecord> r = Manager()->playerRecords.get()->at(slot);
    return r ? r->counters.get()->at(static_cast<uint32_t>(kind)) : -1;
  }
  uint32_t ClassOf(uint32_t object) { return managed::ClassOf(object); }
  uint32_t Slot(uint32_t slot) { return match_->ClassSlot(slot); }
};

// Mode 2: every character takes strategy A; its round start finds the aura on the character's
// child of its own, gives it the player index and hides it (volume and glow off). The aura shows
// exactly while the character rushes (hop sound 20), while the character's model stays drawn
// outside a rush; the pads' items start rushes, each leaving its marker; a goal gives a prop on
// the character. No row, goal or collected item scores in this mode, so every score
// stays 0.
TEST_F(MatchModes23Test, ModeTwoRushRulesWithFourComputerPlayers) {
  bool first = true;
  std::vector<bool> rushed(4, false), propped(4, false);
  std::vector<int> drawn_outside_rush(4, 0);
  int frames_checked = 0;
  // The renderers drawn in a frame.
  const auto drawn = [&] {
    std::vector<uint32_t> out;
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      if (d.source == engine::DrawSource::kRenderer) out.push_back(d.renderer);
    }
    return out;
  };
  each_play_frame_ = [&] {
    const std::vector<uint32_t> renderers = drawn();
    const auto was_drawn = [&](engine::GameObject* go) {
      for (engine::Component* c : go->components) {
        if (std::find(renderers.begin(), renderers.end(), c->wrapper) != renderers.end()) {
          return true;
        }
      }
      return false;
    };
    const auto players = Players();
    for (uint32_t slot = 0; slot < 4; ++slot) {
      engine::GameObject* p = players[slot];
      ASSERT_NE(p, nullptr) << slot;
      const gref<PlayerCharacter> pc = Character(p);
      ASSERT_TRUE(pc) << slot;
      const auto a = gref<PlayerCharacterStrategyA>(pc->strategy.get().address);
      engine::GameObject* aura = ChildNamed(p, "Aura");
      engine::GameObject* model = ChildNamed(p, "Model");
      ASSERT_TRUE(aura && model) << slot;
      if (first) {
        EXPECT_EQ(ClassOf(a.address), Slot(kClassPlayerCharacterStrategyA)) << slot;
        EXPECT_EQ(a->aura.get().address, aura->wrapper) << slot;
        engine::Component* index = On(aura, "AuraIndex");
        ASSERT_NE(index, nullptr) << slot;
        EXPECT_EQ(gref<AuraIndex>(index->wrapper)->playerIndex.get(), static_cast<int32_t>(slot));
      }
      const auto* volume = As<engine::Collider>(On(aura, "UnityEngine.SphereCollider"));
      const auto* glow = As<engine::Renderer>(On(aura, "UnityEngine.Renderer"));
      engine::Component* controller = On(p, "PlayerInputController");
      ASSERT_TRUE(volume && glow && controller) << slot;
      const gref<PlayerInputController> pic(controller->wrapper);
      const bool rush = pic->hopSoundId.get() == kRushHopSound;
      EXPECT_EQ(volume->enabled, rush) << "slot " << slot;
      EXPECT_EQ(glow->enabled, rush) << "slot " << slot;
      EXPECT_EQ(was_drawn(aura), rush) << "slot " << slot;
      // The model shows one of its parts: the aura's hiding leaves it alone. Every character
      // shows it as play starts; slot 0, which never hops (nothing else switches its parts),
      // in every frame.
      bool model_drawn = false;
      for (engine::Transform* part : model->transform->children) {
        model_drawn = model_drawn || was_drawn(part->game_object);
      }
      if (first || slot == 0) {
        EXPECT_TRUE(model_drawn) << "slot " << slot;
      }
      if (model_drawn && !rush) ++drawn_outside_rush[slot];
      if (rush) rushed[slot] = true;
      if (ChildNamed(p, "Prop(Clone)")) propped[slot] = true;
    }
    first = false;
    ++frames_checked;
  };
  const MatchTrace t = RunMatch(kModeRush, 0);
  if (HasFatalFailure()) return;
  ExpectMatchFlow(t);
  EXPECT_GT(frames_checked, 0);
  for (const Records& r : t.points) {
    EXPECT_EQ(r.scores, (std::vector<uint32_t>(4, 0u)));
    EXPECT_EQ(r.collected, 0u);
  }
  // Each rush took an item, its pad's or the random drop's (an item as well), and left a marker
  // at the rush marker's place.
  EXPECT_NE(std::count(rushed.begin(), rushed.end(), true), 0) << "nobody rushed";
  const size_t left = EntryItems();
  ASSERT_LE(left, 2u);
  EXPECT_LT(left, 2u);
  const auto markers = Named("RushMarker(Clone)");
  EXPECT_EQ(markers.size(), 2u - left + static_cast<size_t>(random_drops_.taken));
  for (engine::GameObject* m : markers) {
    const engine::Vec3 at = eng().scene().WorldPosition(m->transform);
    EXPECT_EQ(at.z, 12.0f);
  }
  EXPECT_NE(std::count(propped.begin(), propped.end(), true), 0) << "no goal gave a prop";
  for (uint32_t slot = 0; slot < 4; ++slot) EXPECT_GT(drawn_outside_rush[slot], 0) << slot;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// What one mode-3 match shows beyond its records.
struct OneItemWatch {
  bool board_checked = false;
  size_t regular = 0, special = 0;  // the most copies of each template seen at once
  // The copies of each template the board placed in each round (distinct copies seen).
  std::vector<size_t> regular_placed = std::vector<size_t>(3, 0);
  std::vector<size_t> special_placed = std::vector<size_t>(3, 0);
  bool pad_on = false;
  int pads_seen = 0;
  int32_t most_touched = 0;
  std::vector<bool> died = std::vector<bool>(4, false);
  // Deaths of a character that had its marker in the frame before, deaths after which the
  // marker was still there, and whether slot 0 (which never moves) lost its marker in round one.
  int deaths_with_marker = 0, markers_kept_through_death = 0;
  bool idle_lost_marker = false;
  std::vector<int32_t> deaths = std::vector<int32_t>(4, 0);
  std::vector<bool> had_marker = std::vector<bool>(4, true);
  bool operator==(const OneItemWatch&) const = default;
};

class ModeThreeTest : public MatchModes23Test {
 protected:
  OneItemWatch Play(MatchTrace& t) {
    OneItemWatch w;
    bool first = true;
    int round = 1;
    uint32_t last_frame = 0;
    std::vector<std::set<uint32_t>> regulars(3), specials(3);
    each_play_frame_ = [&] {
      const uint32_t frame = eng().time().frame_count;
      if (last_frame != 0 && frame != last_frame + 1) ++round;
      last_frame = frame;
      if (round <= 3) {
        const auto r = static_cast<size_t>(round - 1);
        for (engine::GameObject* c : Named("DropSpawn(Clone)")) regulars[r].insert(c->wrapper);
        for (engine::GameObject* c : Named("BoardSpawn(Clone)")) specials[r].insert(c->wrapper);
        w.regular_placed[r] = regulars[r].size();
        w.special_placed[r] = specials[r].size();
      }
      const auto players = Players();
      if (first) {
        // The board's cycle B: the named entries' slots 1 and 2 as its two templates, a
        // quota of five regular copies and one special copy at a time.
        const auto board = ScriptOn<BoardBehaviour>("Board", "BoardBehaviour");
        ASSERT_TRUE(board);
        const gref<ArrayOf<gref<Object>>> prefabs = board->prefabs;
        ASSERT_EQ(prefabs->length(), 2u);
        const gref<ArrayOf<gref<Object>>> slots = Manager()->namedEntries.get()->Slots;
        EXPECT_EQ(prefabs->at(0).address, slots->at(1).address);
        EXPECT_EQ(prefabs->at(1).address, slots->at(2).address);
        const gref<BoardBehaviourStatics> s(managed::StaticFields(Slot(kClassBoardBehaviour)));
        EXPECT_EQ(s->RegularQuota.get(), 5);
        EXPECT_EQ(s->SpecialLimit.get(), 1);
        for (engine::GameObject* p : players) {
          ASSERT_NE(p, nullptr);
          EXPECT_EQ(ClassOf(Character(p)->strategy.get().address),
                    Slot(kClassPlayerCharacterStrategyE));
          EXPECT_TRUE(Marker(p)) << "no marker at the start";
        }
        w.board_checked = true;
        first = false;
      }
      // The regular copies on the board with their item (a taken one leaves its holder).
      size_t holding = 0;
      for (engine::GameObject* c : Named("DropSpawn(Clone)")) {
        if (!c->transform->children.empty()) ++holding;
      }
      w.regular = std::max(w.regular, holding);
      w.special = std::max(w.special, Named("BoardSpawn(Clone)").size());
      for (const char* name : {"TouchPadA", "TouchPadB", "TouchPadC"}) {
        for (engine::GameObject* pad : Named(name)) {
          engine::Component* c = On(pad, "TwoStateTrigger");
          ASSERT_NE(c, nullptr) << name;
          const gref<TwoStateTrigger> trigger(c->wrapper);
          ++w.pads_seen;
          if (trigger->on) w.pad_on = true;
        }
      }
      for (uint32_t slot = 0; slot < 4; ++slot) {
        const gref<PlayerCharacter> pc = Character(players[slot]);
        if (!pc) continue;
        const bool marker = Marker(players[slot]);
        const int32_t deaths = Counter(slot, kEventDeath);
        if (deaths > w.deaths[slot]) {
          w.died[slot] = true;
          if (w.had_marker[slot]) ++w.deaths_with_marker;
          if (marker) ++w.markers_kept_through_death;
          w.deaths[slot] = deaths;
        }
        w.had_marker[slot] = marker;
        if (slot == 0 && round == 1 && !marker) w.idle_lost_marker = true;
        const auto e = gref<PlayerCharacterStrategyE>(pc->strategy.get().address);
        w.most_touched = std::max(w.most_touched, managed::ListCount(e->touched.get()));
      }
    };
    seed_ = kModeThreeSeed;
    t = RunMatch(kModeOneItem, 0, 3);
    return w;
  }
  // The character's marker, unless it is being destroyed.
  bool Marker(engine::GameObject* player) {
    const auto* b = As<engine::ScriptBehaviour>(On(player, "MaterialColourPulse"));
    return b && !b->destroy_pending;
  }
};

// Mode 3 over three rounds: every character takes strategy E; the board runs cycle B with both
// templates (five regular copies at most, the special one beside them), places copies in every
// round, a further regular copy for each one a character took (past its quota) and, once a
// special copy drifted off the board and reported it, the next special one; a
// character stepping on a touch pad
// switches it on and its strategy keeps the touched pad; a death takes the character's marker
// off (slot 0, which never moves, keeps its own through round one); every score is a sum of goals' 500 points and some player
// scored. The same seed plays the same match twice.
TEST_F(ModeThreeTest, OneItemGoalRulesPlayTheSameMatchTwice) {
  MatchTrace t;
  const OneItemWatch w = Play(t);
  if (HasFatalFailure()) return;
  ExpectMatchFlow(t, 4, 7);
  EXPECT_TRUE(w.board_checked);
  EXPECT_GE(w.regular, 1u);
  EXPECT_LE(w.regular, 5u);
  EXPECT_EQ(w.special, 1u);
  // The board places copies in every round; in round one, the long one, the first special copy
  // drifts off the board and the next one follows it.
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_GE(w.regular_placed[r] + w.special_placed[r], 1u) << "round " << r + 1;
  }
  // Regular copies in each round, as the board's column record held them: rounds two and three
  // end at their first finish (29 and 33 frames; the finished count runs on from round one), and
  // the board's interval of 1 s after a round's start is shorter.
  ASSERT_EQ(board_copies_.regular.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_GE(board_copies_.regular[r].size(), 1u) << "no regular copy in round " << r + 1;
  }
  EXPECT_GE(w.special_placed[0], 2u) << "the board stopped at its first special copy";
  // Round one: characters take regular copies (the item goes, and its holder with it), each of
  // which reports its going, so that the board places more regular copies than its quota of
  // five.
  ASSERT_EQ(board_copies_.regular.size(), 3u);
  EXPECT_GE(board_copies_.taken[0].size(), 1u) << "nobody took a regular copy";
  EXPECT_GT(board_copies_.regular[0].size(), 5u) << "the board stopped at its quota";
  EXPECT_TRUE(w.pad_on);
  EXPECT_GT(w.pads_seen, 0);
  EXPECT_GE(w.most_touched, 1);
  EXPECT_NE(std::count(w.died.begin(), w.died.end(), true), 0) << "nobody died";
  EXPECT_GE(w.deaths_with_marker, 1);
  EXPECT_EQ(w.markers_kept_through_death, 0);
  EXPECT_FALSE(w.idle_lost_marker);
  uint32_t scored = 0;
  for (const Records& r : t.points) {
    for (uint32_t s : r.scores) {
      EXPECT_EQ(s % kGoalPoints, 0u) << s;
      scored += s;
    }
  }
  EXPECT_GT(scored, 0u);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});

  TearDown();
  SetUp();
  MatchTrace again;
  const OneItemWatch w2 = Play(again);
  EXPECT_EQ(t.points, again.points);
  EXPECT_EQ(t.words, again.words);
  EXPECT_EQ(t.positions, again.positions);
  EXPECT_EQ(w, w2);
}

// A challenge game (flag 0x80) in mode 2, as a challenge menu would set it up: the level start
// shows the score target in the message line; the first player to finish completes the round
// (the next stage and level, out of play, the game not over); the next round with the first
// player's score below the target is the challenge lost: the game ends and the challenge's
// completion bit is set.
TEST_F(MatchModes23Test, ModeTwoChallengeEndsAtTheNextRoundBelowTheTarget) {
  constexpr int32_t kTarget = 1000;
  // Help: the challenge menu's set-up of the challenge game.
  Help([&] {
    Entry(fn::CentralManager_SetFlag, 0x80);
    Entry(fn::CentralManager_SetScoreTarget, kTarget);
  });
  ASSERT_TRUE(match_->SetUp(kModeRush, 0, kSeed));
  const int32_t bits = Manager()->settings.completionBits;
  for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1);
  bool message = false;
  eng().scene().ForEachObject<engine::TextMesh>([&](engine::TextMesh* text) {
    if (text->text == fmt::format("Reach {} points!", kTarget)) message = true;
  });
  EXPECT_TRUE(message) << "the level start showed no score target";

  MatchTrace t;
  const int frames = PlayUntilOutOfPlay(t, 0);
  EXPECT_LT(frames, kPlayBound);
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_EQ(Manager()->roundStage.get(), 1);
  EXPECT_EQ(Manager()->levelCounter.get(), 1);
  EXPECT_EQ(Manager()->settings.completionBits.get(), bits) << "the game ended with the round";
  OutOfPlay(20, 1);

  // Help: the next round of the challenge. In play the in-game menu schedules the manager's
  // NextRound after a challenge round (InGameMenuController.ScheduleByFlag); the match level
  // carries no in-game menu, so it is raised here in its place.
  Help([&] { Entry(fn::CentralManager_NextRound); });
  EXPECT_EQ(Manager()->gameState.get(), 0);
  EXPECT_EQ(Manager()->settings.completionBits.get(), bits | 0x80);
  EXPECT_EQ(Snapshot().scores, (std::vector<uint32_t>(4, 0u)));
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game_test
