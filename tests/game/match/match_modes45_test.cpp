// Whole matches in game modes 4 and 5, set up and carried through the central manager's own
// guest entries on the match fixture (tests/game/match_level_fixture.h): round one until play
// ends it, the next round, round two and the restart, with the manager's records at each point
// read for what the mode makes of them.
//
// Mode 4 plays on the stand-in match level (Level6) with two characters that both read slot 0's
// controller: the set-up spawns two players whatever the count, the characters keep their slot
// numbers for the lives but score to slot 0 (the shared score), a bonus life goes to both slots,
// and a hop is refused when it is blocked for either character.
// Mode 5 plays on the stand-in arena (Arena4): every player wears a copy of the set-up's
// attachment, the board runs its two-template cycle (a regular copy that a character takes
// reports its going, and the special copy follows it), each player that finishes gives a point
// to every other slot, a finish completes the round while more than one player is left, and the
// next round gives every present player the start lives again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_behaviour.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"

namespace game_test {
namespace {

constexpr uint32_t kNoRecord = 0xFFFFFFFFu;  // what a snapshot reads for a slot without record
// The seed of the mode-5 match: a computer player takes the board's first regular copy early in
// round one, so that the special copy follows within the round.
constexpr int32_t kModeFiveSeed = 1;

class MatchModes45Test : public MatchLevelTest {
 protected:
  // In both modes the game's end ends the match: the results and their restart follow it.
  void SetUp() override {
    MatchLevelTest::SetUp();
    end_at_game_over_ = true;
  }
  gref<PlayerCharacter> CharacterOf(engine::GameObject* player) {
    return ScriptOf<PlayerCharacter>(player, "PlayerCharacter");
  }
  gref<PlayerInputController> ControllerOf(engine::GameObject* player) {
    return ScriptOf<PlayerInputController>(player, "PlayerInputController");
  }
  // The names of a player's direct children that are switched on.
  static std::vector<std::string> ActiveChildren(engine::GameObject* player) {
    std::vector<std::string> names;
    for (const engine::Transform* child : player->transform->children) {
      if (child->game_object->active_self && !child->game_object->destroy_pending) {
        names.push_back(child->game_object->name);
      }
    }
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // What mode 4's set-up leaves, whatever the computer-player count: two players on slots 0 and
  // 1 whose input controllers both read slot 0's controller and whose characters, once the level
  // started, both carry player index 0; the manager keeps its count of four, flag 1 (more than
  // one player) is cleared and the level start therefore set flag 4 (one player); records exist
  // for the two slots only. Each player carries its shadow (the mode is neither 5 nor 6).
  void ExpectModeFourPlayers(const MatchTrace& t) {
    const std::vector<engine::GameObject*> players = Players();
    const gref<CentralManager> manager = Manager();
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[2], nullptr);
    EXPECT_EQ(players[3], nullptr);
    for (int32_t slot = 0; slot < 2; ++slot) {
      engine::GameObject* player = players[static_cast<size_t>(slot)];
      const auto controller = ControllerOf(player);
      const auto character = CharacterOf(player);
      ASSERT_TRUE(controller && character) << slot;
      EXPECT_EQ(controller->playerIndex.get(), 0) << slot;
      EXPECT_EQ(character->playerIndex.get(), 0) << slot;
      EXPECT_EQ(character->spawnIndex.get(), slot);
      EXPECT_TRUE(Has(ActiveChildren(player), "PlayerShadow(Clone)")) << slot;
    }
    EXPECT_EQ(manager->playerCount.get(), 4);
    // The head-up display made a panel for each of the count; the two without a player record
    // stayed stopped throughout (a running one would have raised, see ScriptFaults).
    const std::vector<engine::GameObject*> panels = Named("ScoreTemplate(Clone)");
    EXPECT_EQ(panels.size(), 4u);
    for (size_t k = 2; k < panels.size(); ++k) {
      EXPECT_FALSE(eng().scene().FindAs<engine::Behaviour>(
                                    On(panels[k], "PlayerStatusPanel")->wrapper)->enabled) << k;
    }
    EXPECT_EQ(manager->flags.get() & 0x1, 0);
    EXPECT_NE(manager->flags.get() & 0x4, 0);
    for (const Records& r : t.points) {
      for (uint32_t slot = 2; slot < 4; ++slot) {
        EXPECT_EQ(r.scores[slot], kNoRecord) << slot;
        EXPECT_EQ(r.lives[slot], kNoRecord) << slot;
      }
    }
  }
};

// Frames of a trace in which a character of mode 4 moved, those in which both moved, and those
// of them in which they moved by the same step (the trace keeps x and z of slot 0, then of
// slot 1, per frame).
struct LockStep {
  int either = 0;
  int both = 0;
  int alike = 0;
};
LockStep CountLockStep(const std::vector<float>& positions) {
  LockStep s;
  for (size_t i = 4; i + 3 < positions.size(); i += 4) {
    const float d0x = positions[i] - positions[i - 4];
    const float d0z = positions[i + 1] - positions[i - 3];
    const float d1x = positions[i + 2] - positions[i - 2];
    const float d1z = positions[i + 3] - positions[i - 1];
    const bool moved0 = d0x != 0 || d0z != 0;
    const bool moved1 = d1x != 0 || d1z != 0;
    if (moved0 || moved1) ++s.either;
    if (!moved0 || !moved1) continue;
    ++s.both;
    if (std::abs(d0x - d1x) < 1e-4f && std::abs(d0z - d1z) < 1e-4f) ++s.alike;
  }
  return s;
}

TEST_F(MatchModes45Test, ModeFourDrivesBothCharactersFromSlotZerosController) {
  // One human on slot 0, three computer players asked for: the set-up makes slot 1 a computer
  // player, but both characters read slot 0's controller, which the script presses.
  // Round one ends by the clock, which ends the game: the restart follows.
  const MatchTrace t = RunMatch(4, 1);
  if (HasFatalFailure()) return;
  ExpectMatchRecords(t, 2, 3);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  const auto players = Players();
  ASSERT_TRUE(players[0] && players[1]);
  ExpectModeFourPlayers(t);

  // The two characters hop together: in most frames in which both moved, they moved alike
  // (a carrier or a respawn moves one of them alone).
  const LockStep step = CountLockStep(t.positions);
  EXPECT_GT(step.both, 20);
  EXPECT_GT(step.alike * 4, step.both * 3) << step.alike << " of " << step.both;

  // A hop blocked for either character is refused for both: once slot 1 (which starts two rows
  // ahead of slot 0) stands in the last row before the front wall, slot 0 stays two rows short
  // of it however often slot 0's controller presses the forward hop, and neither moves any more.
  ASSERT_GE(t.positions.size(), 4u * 100);
  const size_t last = t.positions.size() - 4;
  EXPECT_NEAR(t.positions[last + 3], 6.0f, 0.01f);
  EXPECT_NEAR(t.positions[last + 1], 4.0f, 0.01f);
  const size_t from = t.positions.size() - 4 * 100;
  for (size_t i = from; i < t.positions.size(); ++i) {
    EXPECT_EQ(t.positions[i], t.positions[last + i % 4]) << "a character moved, frame " << i / 4;
  }
  EXPECT_NE(std::count(t.words.end() - 4 * 100, t.words.end(), 0x1), 0) << "nothing pressed";

  for (size_t p = 0; p < t.points.size(); ++p) {
    const Records& r = t.points[p];
    // The shared score: both characters' rows pay to slot 0; slot 1 never scores.
    EXPECT_EQ(r.scores[1], 0u) << "point " << p;
    // Lives by slot number: the bonus life of the shared score goes to both slots.
    EXPECT_EQ(r.lives[0], r.lives[1]) << "point " << p;
    // No round completes in this mode's play here: each round ends by its clock (the game's
    // end), so neither the level counter nor the round stage moves.
    EXPECT_EQ(r.level_counter, 0) << "point " << p;
    EXPECT_EQ(r.round_stage, 0) << "point " << p;
  }
  EXPECT_GT(t.points[1].scores[0], 0u);
  EXPECT_EQ(t.points[1].scores[0] % 100, 0u);  // 100 points for each new row
  // Round one's reset set the records' bonus threshold to the round's, which round one's points
  // stay below: no bonus life for either slot.
  EXPECT_LT(t.points[1].scores[0], kRoundBonusThreshold);
  EXPECT_EQ(t.points[1].lives[0], 0u);
  EXPECT_EQ(t.points[1].finished, 0);

  // The manager's scores in this mode: slot 0's shared score alone.
  const auto scores = script().Call<Array<int32_t>>(fn::CentralManager_GetScores, Manager());
  ASSERT_EQ(scores->length(), 4u);
  EXPECT_EQ(static_cast<uint32_t>(scores->at(0)), t.points.back().scores[0]);
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(scores->at(i), 0) << i;
}

TEST_F(MatchModes45Test, ModeFourWithFourComputerPlayersLeavesBothCharactersStanding) {
  // Four computer players asked for: slot 1's computer player plans, but no character reads its
  // source, and nobody presses slot 0's controller.
  const MatchTrace t = RunMatch(4, 0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  const auto players = Players();
  ASSERT_TRUE(players[0] && players[1]);
  ExpectModeFourPlayers(t);
  EXPECT_NE(std::count_if(t.words.begin(), t.words.end(), [](int32_t w) { return w != 0; }), 0)
      << "slot 1's computer player wrote no button";
  for (size_t i = 0; i < t.words.size(); i += 4) {
    EXPECT_EQ(t.words[i], 0) << "slot 0's controller was pressed";
  }
  EXPECT_EQ(CountLockStep(t.positions).either, 0) << "a character moved";

  // Round one ends by its clock, which ends the game (the restart follows): nobody finished,
  // nothing completed.
  ASSERT_EQ(t.points.size(), 3u);
  EXPECT_EQ(t.points[1].game_state, 0);
  EXPECT_EQ(t.points[1].finished, 0);
  EXPECT_EQ(t.points[1].level_counter, 0);
  // The records begin without lives; only the restart gives the start lives.
  for (uint32_t slot = 0; slot < 2; ++slot) {
    for (size_t p = 0; p < 2; ++p) {
      EXPECT_EQ(t.points[p].scores[slot], 0u) << "slot " << slot << " point " << p;
      EXPECT_EQ(t.points[p].lives[slot], 0u) << "slot " << slot << " point " << p;
    }
    EXPECT_EQ(t.points[2].lives[slot], 3u) << slot;
  }
  EXPECT_EQ(t.points[2].finished, 0);
  EXPECT_EQ(t.points[2].game_state, 0);
}

// Mode 5's records at the end of a round in which `finishes` players finished: each finish
// gave every other slot exactly one point (the finisher itself one more only when it finished
// at a goal).
void ExpectFinishesGavePoints(const Records& before, const Records& after, uint32_t finishes) {
  uint32_t gained = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t d = after.scores[i] - before.scores[i];
    EXPECT_LE(d, finishes) << "slot " << i;
    gained += d;
  }
  EXPECT_GE(gained, 3 * finishes);
  EXPECT_LE(gained, 4 * finishes);
}

TEST_F(MatchModes45Test, ModeFiveWithFourComputerPlayersPlaysTheSameMatchTwice) {
  // Three rounds: the game ends once only one player is left in it.
  seed_ = kModeFiveSeed;
  const MatchTrace first = RunMatch(5, 0, 3);
  if (HasFatalFailure()) return;
  EXPECT_EQ(eng().scenes().scene_name(), "Arena4");
  EXPECT_TRUE(board_spawned_);

  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});

  // The attachment: the set-up's template stays hidden, every player wears a shown copy of it
  // and no shadow (modes 5 and 6 give none).
  const engine::GameObject* crown = Find("Crown");
  ASSERT_TRUE(crown);
  EXPECT_FALSE(crown->active_self);
  for (engine::GameObject* player : Players()) {
    ASSERT_TRUE(player);
    const auto children = ActiveChildren(player);
    EXPECT_TRUE(Has(children, "Crown(Clone)")) << player->name;
    EXPECT_FALSE(Has(children, "PlayerShadow(Clone)")) << player->name;
  }
  // The board's two-template cycle: the regular and the special template of the named slots,
  // one special copy at a time.
  const auto board = ScriptOn<BoardBehaviour>("Board", "BoardBehaviour");
  ASSERT_TRUE(board);
  const gref<ArrayOf<gref<Object>>> templates = board->prefabs;
  ASSERT_TRUE(templates);
  ASSERT_EQ(templates->length(), 2u);
  EXPECT_EQ(eng().scene().FindGameObject(templates->at(0).address)->name, "DropSpawn");
  EXPECT_EQ(eng().scene().FindGameObject(templates->at(1).address)->name, "BoardSpawn");
  const gref<BoardBehaviourStatics> statics(
      managed::StaticFields(match_->ClassSlot(kClassBoardBehaviour)));
  EXPECT_EQ(statics->SpecialLimit.get(), 1);

  // The board's copies: in round one a computer player takes the first regular copy (its item
  // goes, and its holder with it), whose report lets the special copy follow within the round.
  // Every round gets its regular copy again, the short third one too (it lasts 26 frames: the
  // board's interval of 1 s after the round's start is shorter).
  ASSERT_EQ(board_copies_.regular.size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_GE(board_copies_.regular[r].size(), 1u) << "no copy in round " << r + 1;
  }
  EXPECT_GE(board_copies_.taken[0].size(), 1u) << "nobody took a regular copy";
  EXPECT_GE(board_copies_.special[0].size(), 1u) << "the special copy never came";

  // The records: the start of play, the end of each of three rounds and the start of the next
  // two, the restart. Each finish completes its round while more than one player is left (the
  // fresh records of round one have no lives, so its first hit ends a player); the third finish
  // leaves one player, which ends the game.
  ASSERT_EQ(first.points.size(), 7u);
  const std::vector<Records>& p = first.points;
  EXPECT_EQ(p[0].game_state, 1);
  EXPECT_EQ(p[0].collectibles, 3u);  // the three goal bays
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(p[0].scores[i], 0u) << i;
  for (size_t end = 1; end <= 5; end += 2) {
    SCOPED_TRACE(end);
    const auto round = static_cast<int32_t>((end + 1) / 2);
    EXPECT_EQ(p[end].game_state, 0);
    EXPECT_EQ(p[end].finished, round);
    // The third finish ends the game: no round completes.
    EXPECT_EQ(p[end].level_counter, std::min(round, 2));
    EXPECT_EQ(p[end].round_stage, std::min(round, 2));
    ExpectFinishesGavePoints(p[end - 1], p[end], 1);
  }
  // Each next round gives every present player the start lives; the finished count, the round
  // stage and the scores run on (nothing resets the round between rounds).
  for (size_t start = 2; start <= 4; start += 2) {
    SCOPED_TRACE(start);
    EXPECT_EQ(p[start].game_state, 1);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(p[start].lives[i], 3u) << i;
    EXPECT_EQ(p[start].finished, p[start - 1].finished);
    EXPECT_EQ(p[start].round_stage, p[start - 1].round_stage);
    EXPECT_EQ(p[start].scores, p[start - 1].scores);
  }
  EXPECT_NE(p[1].lives, p[2].lives);
  // The restart: nobody finished, nothing completed, the start lives; the scores stay.
  EXPECT_EQ(p[6].game_state, 0);
  EXPECT_EQ(p[6].finished, 0);
  EXPECT_EQ(p[6].level_counter, 0);
  EXPECT_EQ(p[6].round_stage, 0);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(p[6].lives[i], 3u) << i;
  EXPECT_EQ(p[6].scores, p[5].scores);

  ExpectSameMatchAgain(first, 5, 0, 3);
}

}  // namespace
}  // namespace game_test
