// Whole matches on the stand-in match level (data/scenes/Level6), set up and carried through the
// central manager's own guest entries: the counts, mode and scene index as the menus set them,
// the scene loaded by the manager (LoadCurrentScene), the level's match set-up spawning the
// players and scheduling the level start and the start of play, then the engine's frame loop
// until play ends the round; the next round and the restart are raised as the count-in and the
// menus would raise them (NextRound, ResetRound, StartPlay, RestartGame). Only classes of later
// subsystems stand in: the screen fader, the mode cues, the scene-event hook, and the
// character's look, effect settings, pop-up scaler and screen effect.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "ai_input_source.h"
#include "board_behaviour.h"
#include "central_manager.h"
#include "countdown_timer.h"
#include "engine_stubs.h"
#include "input_source_registry.h"
#include "level_behaviour_fixture.h"
#include "match_level.h"
#include "player/engine/input.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "player/managed/random.h"
#include "player_character.h"
#include "player_input_controller.h"
#include "player_record.h"
#include "support/log_capture.h"

namespace game_test {
namespace {

constexpr float kFrame = 0.05f;
constexpr int kPlayBound = 900;     // frames a round may take before the test gives up
constexpr int32_t kSeed = 20231;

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
  engine::GameObject* Find(const std::string& name) {
    engine::GameObject* found = nullptr;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (!found && go->name == name && !go->destroy_pending) found = go;
    });
    return found;
  }
  template <typename T>
  gref<T> ScriptOn(const std::string& object, const char* cls) {
    engine::GameObject* go = Find(object);
    if (!go) return gref<T>(0u);
    engine::Component* c = eng().scene().GetComponent(go, managed::FindClass(cls));
    return gref<T>(c ? c->wrapper : 0u);
  }
  bool BoardOn() {
    const auto board = ScriptOn<BoardBehaviour>("Board", "BoardBehaviour");
    return board && eng().scene().FindAs<engine::ScriptBehaviour>(board.address)->enabled;
  }
  size_t BoardCopies() {
    size_t n = 0;
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if ((go->name == "DropSpawn(Clone)" || go->name == "BoardSpawn(Clone)") && !go->destroy_pending)
        ++n;
    });
    return n;
  }
  std::vector<std::string> ScriptFaults() const {
    std::vector<std::string> faults = log_->matching("Exception in");
    return faults;
  }

  // The human on slot 0: a hop forward pressed for one frame every eight, from the script.
  void HumanButtons(int frame) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = (frame % 8 == 0) ? 0x4000 : 0;  // ButtonX: the forward hop's button
    eng().input().SetPad(0, pad);
  }

  // Frames until the game state leaves play (or the bound); every frame's words and places go
  // into the trace, and in play the clock must fall.
  int PlayUntilOutOfPlay(MatchTrace& t, int32_t humans) {
    const auto clock = ScriptOn<CountdownTimer>("RoundClock", "CountdownTimer");
    int frames = 0;
    while (frames < kPlayBound && Manager()->gameState == 1) {
      const float before = Manager()->timeRemaining;
      if (humans > 0) HumanButtons(frames);
      Step(kFrame);
      ++frames;
      if (Manager()->gameState == 1) {
        EXPECT_LT(Manager()->timeRemaining.get(), before) << "the clock stands in play";
      }
      Trace(t);
    }
    (void)clock;
    return frames;
  }
  void Trace(MatchTrace& t) {
    for (uint32_t i = 0; i < 4; ++i) t.words.push_back(Source(i)->buttonState.buttons);
    for (engine::GameObject* p : Players()) {
      if (!p) continue;
      const engine::Vec3 at = eng().scene().WorldPosition(p->transform);
      t.positions.push_back(at.x);
      t.positions.push_back(at.z);
    }
  }
  // Outside play: the clock and the board stand, nothing is spawned and no computer player
  // writes a button.
  void OutOfPlay(int frames, int32_t humans) {
    const float held = Manager()->timeRemaining;
    const size_t copies = BoardCopies();
    for (int i = 0; i < frames; ++i) {
      Step(kFrame);
      EXPECT_EQ(Manager()->timeRemaining.get(), held);
      EXPECT_FALSE(BoardOn());
      EXPECT_LE(BoardCopies(), copies);
      for (uint32_t s = static_cast<uint32_t>(humans); s < 4; ++s) {
        EXPECT_EQ(Source(s)->buttonState.buttons.get(), 0) << "computer player " << s;
      }
    }
  }

  MatchTrace RunMatch(int32_t mode, int32_t humans);

  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<MatchLevel> match_;
};

MatchTrace MatchLevelTest::RunMatch(int32_t mode, int32_t humans) {
  MatchTrace t;
  if (!match_->SetUp(mode, humans, kSeed)) {
    ADD_FAILURE() << "the level did not load: " << eng().scenes().last_error().Text();
    return t;
  }
  // The set-up spawns the players in the level's first frame; the manager's level start follows
  // after its delay, then the start of play.
  Step(kFrame);
  const auto players = Players();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(players[i]) << "no player on slot " << i;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<bool>(Source(i)->isComputer), i >= static_cast<uint32_t>(humans)) << i;
  }
  int frames = 0;
  while (frames < 200 && Manager()->gameState != 1) {
    Step(kFrame);
    ++frames;
    EXPECT_EQ(BoardCopies(), 0u);
    for (uint32_t s = static_cast<uint32_t>(humans); s < 4; ++s) {
      EXPECT_EQ(Source(s)->buttonState.buttons.get(), 0) << "computer player " << s;
    }
  }
  EXPECT_EQ(Manager()->gameState.get(), 1) << "play did not start";
  t.points.push_back(Snapshot());
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.points.back().lives[i], 3u) << i;
  }

  // Round one, until play ends it.
  frames = PlayUntilOutOfPlay(t, humans);
  EXPECT_LT(frames, kPlayBound) << "round one did not end";
  t.points.push_back(Snapshot());
  OutOfPlay(20, humans);

  // The next round, as the count-in starts it.
  Entry(fn::CentralManager_NextRound);
  Entry(fn::CentralManager_ResetRound);
  OutOfPlay(20, humans);
  Entry(fn::CentralManager_StartPlay);
  EXPECT_EQ(Manager()->gameState.get(), 1);
  t.points.push_back(Snapshot());
  frames = PlayUntilOutOfPlay(t, humans);
  EXPECT_LT(frames, kPlayBound) << "round two did not end";
  t.points.push_back(Snapshot());

  // The restart from the results menu.
  Entry(fn::CentralManager_RestartGame);
  t.points.push_back(Snapshot());
  OutOfPlay(10, humans);
  return t;
}

TEST_F(MatchLevelTest, FourComputerPlayersPlayAMatchInModeOne) {
  const MatchTrace first = RunMatch(1, 0);
  for (const Records& r : first.points) {
    fmt::print("state {} stage {} level {} collected {}/{} finished {} scores {} {} {} {} lives {} {} {} {}\n",
               r.game_state, r.round_stage, r.level_counter, r.collected, r.collectibles, r.finished,
               r.scores[0], r.scores[1], r.scores[2], r.scores[3], r.lives[0], r.lives[1],
               r.lives[2], r.lives[3]);
  }
  for (const auto& l : log_->lines()) {
    if (l.find("rror") != std::string::npos || l.find("xception") != std::string::npos) fmt::print("LOG {}\n", l);
  }
  EXPECT_TRUE(ScriptFaults().empty());
}

}  // namespace
}  // namespace game_test
