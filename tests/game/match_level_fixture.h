// A whole match on the stand-in match level, driven through the central manager's own guest
// entries and the engine's frame loop: the fixture sets the match up, plays round one until play
// ends it, raises the next round (the count-in then starts play), plays round two (unless round
// one's end ended a match that ends with the game), restarts as the in-game menu would, and
// keeps the manager's records at each point and every source's word and every player's place per
// frame. Only classes of later subsystems stand in (tests/game/match_level.h lists them); what
// the fixture does in place of play is marked "Help" beside it (and wrapped in `Help`, which the
// coverage run leaves out); no script exception may be logged.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "computer_players/ai_input_source.h"
#include "board/board_behaviour.h"
#include "spawners/random_drop_spawner.h"
#include "manager/central_manager.h"
#include "match/countdown_timer.h"
#include "engine_stubs.h"
#include "input/input_source_registry.h"
#include "level_behaviour_fixture.h"
#include "match_level.h"
#include "player/engine/input.h"
#include "player/managed/class.h"
#include "player/managed/delegate.h"
#include "utility/timed_component.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"
#include "player/managed/random.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "manager/player_record.h"
#include "support/log_capture.h"

namespace game_test {

constexpr float kFrame = 0.05f;
constexpr int kPlayBound = 900;     // frames a round may take before the test gives up
constexpr int32_t kSeed = 20231;
// The seed of the bonus level's matches (mode 6), whose computer players win round one with it.
constexpr int32_t kBonusSeed = 4;

// What the manager keeps about a match at one point of it.
struct Records {
  int32_t game_state = 0;
  int32_t round_stage = 0;
  int32_t level_counter = 0;
  uint32_t collected = 0;
  uint32_t collectibles = 0;
  int32_t finished = 0;
  std::vector<uint32_t> scores, lives;
  bool operator==(const Records&) const = default;
};

// A whole match's trace: the records at each point and every source's word per frame.
struct MatchTrace {
  std::vector<Records> points;
  std::vector<int32_t> words;
  std::vector<float> positions;
};

class MatchLevelTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    log_ = std::make_unique<testing_support::LogCapture>("info", 1 << 14);
    match_ = std::make_unique<MatchLevel>(script(), eng());
  }
  void TearDown() override {
    match_.reset();
    log_.reset();
    LevelBehaviourFixture::TearDown();
  }

  template <typename... A>
  void Entry(const script::Fn<void(gref<CentralManager>, A...)>& entry,
             std::type_identity_t<A>... args) {
    match_->Entry(entry, args...);
  }
  std::vector<engine::GameObject*> Players() { return match_->Players(); }

  Records Snapshot() {
    Records r;
    const gref<CentralManager> m = Manager();
    r.game_state = m->gameState;
    r.round_stage = m->roundStage;
    r.level_counter = m->levelCounter;
    r.collected = m->collectedCount;
    r.collectibles = m->collectibleCount;
    r.finished = m->finishedCount;
    for (uint32_t i = 0; i < 4; ++i) {
      const gref<PlayerRecord> rec = m->playerRecords.get()->at(i);
      r.scores.push_back(rec ? rec->score.get() : 0xFFFFFFFFu);
      r.lives.push_back(rec ? rec->lives.get() : 0xFFFFFFFFu);
    }
    return r;
  }

  gref<InputSource> Source(uint32_t i) { return Registry()->sources.get()->at(i); }
  // The slot's button word; 0 for a slot the set-up gave no source (mode 4 sets up two).
  int32_t Buttons(uint32_t i) {
    const gref<InputSource> source = Source(i);
    return source ? source->buttonState.buttons.get() : 0;
  }
  // The live scene objects of that name (prefab assets apart), in creation order.
  std::vector<engine::GameObject*> Named(const std::string& name) {
    std::vector<engine::GameObject*> found;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->name == name && !go->destroy_pending && !go->asset) found.push_back(go);
    });
    return found;
  }
  engine::GameObject* Find(const std::string& name) {
    const std::vector<engine::GameObject*> found = Named(name);
    return found.empty() ? nullptr : found.front();
  }
  // The component of a class on an object (null without the object or the component).
  engine::Component* On(engine::GameObject* go, const char* cls) {
    return go ? eng().scene().GetComponent(go, managed::FindClass(cls)) : nullptr;
  }
  template <typename T>
  gref<T> ScriptOf(engine::GameObject* go, const char* cls) {
    engine::Component* c = On(go, cls);
    return gref<T>(c ? c->wrapper : 0u);
  }
  template <typename T>
  gref<T> ScriptOn(const std::string& object, const char* cls) {
    return ScriptOf<T>(Find(object), cls);
  }
  // Every live component of a class in the scene (prefab assets apart), in the scene's order.
  template <typename T>
  std::vector<gref<T>> ScriptsOf(const char* cls) {
    std::vector<gref<T>> found;
    const managed::ClassHandle handle = managed::FindClass(cls);
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->asset || go->destroy_pending) return;
      if (engine::Component* c = eng().scene().GetComponent(go, handle)) {
        found.push_back(gref<T>(c->wrapper));
      }
    });
    return found;
  }
  bool BoardOn() {
    const auto board = ScriptOn<BoardBehaviour>("Board", "BoardBehaviour");
    return board && eng().scene().FindAs<engine::ScriptBehaviour>(board.address)->enabled;
  }
  size_t BoardCopies() {
    return Named("DropSpawn(Clone)").size() + Named("BoardSpawn(Clone)").size();
  }
  // The items of the mode's entries: every live item but those of the slot set's regular
  // template and its copies (which hold an item of the same name, taken by the rules as well).
  size_t EntryItems() {
    size_t n = 0;
    for (engine::GameObject* item : Named("Item")) {
      const engine::Transform* parent = item->transform->parent;
      if (!parent || !parent->game_object->name.starts_with("DropSpawn")) ++n;
    }
    return n;
  }
  // The random drop spawner's drops so far (on levels that carry one): each new current drop,
  // and each whose item (the holder's child the rules take) was there and went.
  struct RandomDrops {
    uint32_t last_drop = 0, last_item = 0;
    int dropped = 0, taken = 0;
  };
  // The live item of a copy of the regular template (a drop or a board copy), or null (no copy,
  // or its holder gone with its item).
  engine::GameObject* DropItem(uint32_t drop) {
    engine::GameObject* holder = eng().scene().FindAs<engine::GameObject>(drop);
    if (!holder || holder->destroy_pending) return nullptr;
    for (engine::Transform* child : holder->transform->children) {
      if (!child->game_object->destroy_pending) return child->game_object;
    }
    return nullptr;
  }
  void WatchRandomDrop() {
    const auto spawner = ScriptOn<RandomDropSpawner>("Spawners", "RandomDropSpawner");
    if (!spawner) return;
    RandomDrops& d = random_drops_;
    const uint32_t drop = spawner->currentDrop.raw;
    if (drop != 0 && drop != d.last_drop) {
      ++d.dropped;
      d.last_drop = drop;
      d.last_item = 0;
    }
    if (engine::GameObject* item = DropItem(drop)) {
      d.last_item = item->wrapper;
    } else if (d.last_item != 0) {
      ++d.taken;
      d.last_item = 0;
    }
  }
  // The board's copies in the rounds of play so far: every copy the board placed (the copies
  // its column record held after a frame) by template, and the regular copies whose item a
  // character took in play (a copy is a holder whose child is the item; the emptied holder
  // goes with it).
  struct BoardCopyRounds {
    std::vector<std::set<uint32_t>> regular, special, taken;
  };
  void WatchBoardCopies() {
    const auto board = ScriptOn<BoardBehaviour>("Board", "BoardBehaviour");
    if (!board || !board->spawnedByColumn || play_rounds_ == 0) return;
    const auto r = static_cast<size_t>(play_rounds_ - 1);
    board_copies_.regular.resize(r + 1);
    board_copies_.special.resize(r + 1);
    board_copies_.taken.resize(r + 1);
    const gref<ArrayOf<gref<Object>>> columns = board->spawnedByColumn;
    for (uint32_t i = 0; i < columns->length(); ++i) {
      engine::GameObject* copy = eng().scene().FindGameObject(columns->at(i).address);
      if (!copy || copy->destroy_pending) continue;
      if (copy->name == "BoardSpawn(Clone)") board_copies_.special[r].insert(copy->wrapper);
      if (copy->name == "DropSpawn(Clone)") board_copies_.regular[r].insert(copy->wrapper);
    }
    // Only a copy that goes in play was taken: the round's end clears the board's copies.
    if (Manager()->gameState != 1) return;
    for (const uint32_t holder : board_copies_.regular[r]) {
      if (!DropItem(holder)) board_copies_.taken[r].insert(holder);
    }
  }

  // The human on slot 0: a hop forward pressed for one frame every eight, from the script.
  void HumanButtons(int frame) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = (frame % 8 == 0) ? 0x4000 : 0;  // ButtonX: the forward hop's button
    eng().input().SetPad(0, pad);
  }

  // Frames until the game state leaves play (or the bound); every frame's words and places go
  // into the trace. In play the clock falls, unless a player's goal or new run restarted it
  // from the time limit, and the computer players plan (their words change).
  int PlayUntilOutOfPlay(MatchTrace& t, int32_t humans) {
    ++play_rounds_;
    int frames = 0, falling = 0;
    std::vector<int32_t> words_seen(4, 0);
    // Help: the test looks at the round's time limit (nothing in play changes it in a round).
    round_limit_ = static_cast<float>(static_cast<int32_t>(Help(
        [&] { return script().Call<uint32_t>(fn::CentralManager_GetTimeLimit, Manager()); })));
    const float limit = round_limit_;
    while (frames < kPlayBound && Manager()->gameState == 1) {
      const float before = Manager()->timeRemaining;
      if (humans > 0) HumanButtons(frames);
      Step(kFrame);
      ++frames;
      if (Manager()->gameState == 1) {
        const float now = Manager()->timeRemaining;
        EXPECT_TRUE(now < before || now == limit)
            << "the clock stands in play: " << before << " then " << now;
        if (now < before) ++falling;
      }
      for (uint32_t i = 0; i < 4; ++i) words_seen[i] |= Buttons(i);
      if (BoardCopies() > 0) board_spawned_ = true;
      WatchBoardCopies();
      WatchRandomDrop();
      Trace(t);
      EachPlayFrame();
    }
    // A player out of the round plans no more: some computer player planned in every round.
    int32_t planned = 0;
    for (uint32_t i = static_cast<uint32_t>(std::max(humans, 1)); i < 4; ++i) planned |= words_seen[i];
    if (frames > 20) {
      EXPECT_NE(planned, 0) << "no computer player planned";
      EXPECT_GT(falling, frames / 2) << "the clock hardly fell";
    }
    return frames;
  }
  void Trace(MatchTrace& t) {
    for (uint32_t i = 0; i < 4; ++i) t.words.push_back(Buttons(i));
    for (engine::GameObject* p : Players()) {
      if (!p) continue;
      const engine::Vec3 at = eng().scene().WorldPosition(p->transform);
      t.positions.push_back(at.x);
      t.positions.push_back(at.z);
    }
  }
  // Outside play: the clock and the board stand, nothing is spawned and no computer player
  // writes a button. The clock only stands or starts again from the round's time limit: a
  // character whose last hop lands in a goal, or who runs anew, after play's end gets the full
  // time back from its rules.
  void OutOfPlay(int frames, int32_t humans) {
    float held = Manager()->timeRemaining;
    const size_t copies = BoardCopies();
    for (int i = 0; i < frames; ++i) {
      Step(kFrame);
      const float now = Manager()->timeRemaining;
      EXPECT_TRUE(now == held || now == round_limit_)
          << "the clock moved out of play: " << held << " then " << now;
      held = now;
      WatchRandomDrop();
      EXPECT_FALSE(BoardOn());
      EXPECT_LE(BoardCopies(), copies);
      for (uint32_t s = static_cast<uint32_t>(humans); s < 4; ++s) {
        EXPECT_EQ(Buttons(s), 0) << "computer player " << s;
      }
    }
  }

  // `rounds`: the rounds played before the restart (two, or more: each further one started as
  // the second, its start and end kept before the restart's point); fewer when a round's end
  // ends the game.
  MatchTrace RunMatch(int32_t mode, int32_t humans, int32_t rounds = 2);
  // Hooks for a mode's own checks: after every frame of play (by default the test's own
  // `each_play_frame_`, when it set one), and at each point the match keeps (0 in play, 1 end of
  // round one, 2 start of round two, 3 its end, ..., the last after the restart).
  virtual void EachPlayFrame() {
    if (each_play_frame_) each_play_frame_();
  }
  virtual void AtPoint(size_t) {}
  void Point(MatchTrace& t) {
    t.points.push_back(Snapshot());
    AtPoint(t.points.size() - 1);
  }
  // The same match played again from a fresh runtime with the same seed: the same records, the
  // same words per frame and the same places.
  void ExpectSameMatchAgain(const MatchTrace& first, int32_t mode, int32_t humans,
                            int32_t rounds = 2) {
    TearDown();
    SetUp();
    const MatchTrace second = RunMatch(mode, humans, rounds);
    EXPECT_EQ(first.points, second.points);
    EXPECT_EQ(first.words, second.words);
    EXPECT_EQ(first.positions, second.positions);
  }
  // Every script exception the log holds.
  std::vector<std::string> ScriptFaults() const { return log_->matching("Exception in"); }
  bool board_spawned_ = false;
  // The rounds of play so far, and the board's copies in each.
  int play_rounds_ = 0;
  float round_limit_ = 0.0f;  // the time limit of the round played last
  BoardCopyRounds board_copies_;
  RandomDrops random_drops_;
  // Called after every frame of play (a test's own observations of the match).
  std::function<void()> each_play_frame_;
  // The seed of the matches RunMatch plays.
  int32_t seed_ = kSeed;
  // Whether the game's end ends the match (no next round after it): modes 4 (the clock) and 5
  // (one player left). In the other modes every round's end is the game's end and the fixture's
  // next round (its help) goes on with the match.
  bool end_at_game_over_ = false;

  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<MatchLevel> match_;
};

inline MatchTrace MatchLevelTest::RunMatch(int32_t mode, int32_t humans, int32_t rounds) {
  MatchTrace t;
  play_rounds_ = 0;
  board_copies_ = {};
  random_drops_ = {};
  if (!match_->SetUp(mode, humans, seed_)) {
    ADD_FAILURE() << "the level did not load: " << eng().scenes().last_error().Text();
    return t;
  }
  // The set-up spawns the players in the level's first frame; the manager's level start follows
  // after its delay, then the start of play. A round object of the test's own counts the play
  // starts: one per round, each by the count-in (round one after the set-up's round reset).
  Step(kFrame);
  round_class_ = RoundObjectClass("Tests.MatchRoundWatch");
  round_names_.clear();  // the objects of an earlier run's runtime
  // Help: the test's own round object, to see the round flow's calls.
  Help([&] {
    script().Call(fn::CentralManager_RegisterRoundObject, Manager(), NewRoundObject("watch"));
  });
  const size_t earlier_starts = CallsOf("watch:PlayStart").size();  // of an earlier run
  const auto play_starts = [&] { return CallsOf("watch:PlayStart").size() - earlier_starts; };
  const size_t earlier_ends = CallsOf("watch:GameOver").size();
  const auto game_over = [&] { return CallsOf("watch:GameOver").size() > earlier_ends; };
  for (engine::GameObject* p : Players()) {
    if (p) {
      EXPECT_TRUE(p->active_self) << "a spawned player is not switched on";
    }
  }
  const auto players = Players();
  const uint32_t spawned = MatchLevel::SpawnedPlayers(mode);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(players[i] != nullptr, i < spawned) << "player on slot " << i;
  }
  // The set-up keeps slot 0 on its controller whatever the computer-player count.
  const uint32_t first_computer =
      std::min(spawned - 1u, std::max<uint32_t>(1u, static_cast<uint32_t>(humans)));
  for (uint32_t i = 0; i < spawned; ++i) {
    EXPECT_EQ(static_cast<bool>(Source(i)->isComputer), i >= first_computer) << i;
  }
  int frames = 0;
  while (frames < 200 && Manager()->gameState != 1) {
    Step(kFrame);
    ++frames;
    // The frame in which the count-in starts play is already play's.
    if (Manager()->gameState == 1) break;
    EXPECT_EQ(BoardCopies(), 0u);
    for (uint32_t s = first_computer; s < 4; ++s) {
      EXPECT_EQ(Buttons(s), 0) << "computer player " << s;
    }
  }
  EXPECT_EQ(Manager()->gameState.get(), 1) << "play did not start";
  EXPECT_EQ(play_starts(), 1u);
  Point(t);

  // Round one, until play ends it.
  frames = PlayUntilOutOfPlay(t, humans);
  EXPECT_LT(frames, kPlayBound) << "round one did not end";
  Point(t);
  OutOfPlay(20, first_computer);

  // The next round, which the count-in puts in play; in a mode whose game's end ends the match
  // the results come instead, whose menu restarts.
  int32_t played = 1;
  for (int32_t round = 2; round <= rounds && !(end_at_game_over_ && game_over()); ++round) {
    if (round > 2) OutOfPlay(20, first_computer);
    // Help: a second round of the level. Outside a challenge a round's end in modes 0 to 4 is
    // the game's end (the results follow, whose menu returns to the menus); only the in-game menu
    // leads to the manager's NextRound (its round panel's continue through Proceed on the arenas
    // and the bonus level, or InGameMenuController.ScheduleByFlag in a challenge game), which the
    // match level does not carry. Raised here in the place of that next round.
    Help([&] { Entry(fn::CentralManager_NextRound); });
    // No round reset follows: nothing in play resets the round between rounds (the set-up's
    // start-up resets the first round only).
    OutOfPlay(20, first_computer);
    for (frames = 0; frames < 200 && Manager()->gameState != 1; ++frames) Step(kFrame);
    EXPECT_EQ(Manager()->gameState.get(), 1) << "the count-in did not start round " << round;
    EXPECT_EQ(play_starts(), static_cast<size_t>(round)) << "one play start per round";
    Point(t);
    frames = PlayUntilOutOfPlay(t, humans);
    EXPECT_LT(frames, kPlayBound) << "round " << round << " did not end";
    Point(t);
    played = round;
  }

  // Help: the restart of the game. In play the in-game menu's restart (PauseRestartWidget.Activate)
  // calls the manager's RestartGame; no stand-in match level carries that menu, so it is raised
  // here in its place.
  Help([&] { Entry(fn::CentralManager_RestartGame); });
  Point(t);
  OutOfPlay(10, first_computer);
  EXPECT_EQ(play_starts(), static_cast<size_t>(played));
  return t;
}

// The records the manager keeps at each point of a match in every mode: in play from the start,
// out of play at the end of round one (by play), in play at the start of each next round, out of
// play at its end, and after the restart nobody finished, no level completed and every player
// with the start lives. `players`: the slots that have a record (the set-up's players);
// `points`: the points the match keeps (five for two rounds, three when round one ends the game).
inline void ExpectMatchFlow(const MatchTrace& t, uint32_t players = 4, size_t points = 5) {
  ASSERT_EQ(t.points.size(), points);
  EXPECT_EQ(t.points[0].game_state, 1);
  EXPECT_EQ(t.points[0].finished, 0);
  EXPECT_EQ(t.points[0].collectibles, 3u);  // the three goal bays
  for (size_t p = 1; p + 1 < points; ++p) {
    EXPECT_EQ(t.points[p].game_state, p % 2 == 0 ? 1 : 0) << "point " << p;
  }
  const Records& restart = t.points.back();
  EXPECT_EQ(restart.game_state, 0);
  EXPECT_EQ(restart.finished, 0);
  EXPECT_EQ(restart.level_counter, 0);
  EXPECT_EQ(restart.round_stage, 0);
  for (uint32_t i = 0; i < players; ++i) EXPECT_EQ(restart.lives[i], 3u) << i;
}

// The records of a match in modes 1 and 4: the flow above; nobody has scored when play starts,
// scores stay over the restart and some player scored in the match.
inline void ExpectMatchRecords(const MatchTrace& t, uint32_t players = 4, size_t points = 5) {
  ExpectMatchFlow(t, players, points);
  if (t.points.size() != points) return;
  for (uint32_t i = 0; i < players; ++i) EXPECT_EQ(t.points[0].scores[i], 0u) << i;
  uint32_t scored = 0;
  for (uint32_t i = 0; i < players; ++i) scored += t.points[points - 2].scores[i];
  EXPECT_GT(scored, 0u);
}

}  // namespace game_test
