// Whole matches on the stand-in match level in the order the game itself plays them: nothing of
// the level is filled in by the test. The controllers enter play when they start and register
// the manager's time-factor callback there (each player's number marker appears, a playing hop
// clip follows the round flow's time factor, and a spotlight's), the goal bays get each claiming
// player's per-player effect although the characters hand their objects to the manager after the
// bays started, the random drop spawner drops on the gate count the menus give, and no script
// exception is logged.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/engine/animation.h"
#include "player/managed/delegate.h"
#include "spawners/random_drop_spawner.h"
#include "triggers/goal_bay.h"

namespace game_test {
namespace {

class MatchModesPlayOrderTest : public MatchLevelTest {
 protected:
  // The live goal bays of the level.
  std::vector<gref<GoalBay>> Bays() {
    std::vector<gref<GoalBay>> bays;
    const managed::ClassHandle cls = managed::FindClass("GoalBay");
    eng().scene().ForEachObject<engine::GameObject>([&](engine::GameObject* go) {
      if (go->asset || go->destroy_pending) return;
      if (engine::Component* c = eng().scene().GetComponent(go, cls)) {
        bays.push_back(gref<GoalBay>(c->wrapper));
      }
    });
    return bays;
  }
  engine::Animation* BodyAnimation(engine::GameObject* player) {
    const gref<PlayerInputController> controller =
        ScriptOf<PlayerInputController>(player, "PlayerInputController");
    if (!controller) return nullptr;
    return eng().scene().FindAs<engine::Animation>(controller->hopAnimation.get().address);
  }
  // Claims seen so far: bay and player index, with whether the bay held that player's effect, a
  // clone of the player's model below the bay.
  struct Claim {
    uint32_t bay = 0;
    uint32_t player = 0;
    bool effect = false;
  };
  void RecordClaims() {
    for (const gref<GoalBay> bay : Bays()) {
      if (!bay->closed) continue;
      for (uint32_t i = 0; i < 4; ++i) {
        engine::GameObject* marker = eng().scene().FindGameObject(bay->markers->at(i).address);
        if (!marker || !marker->active_self) continue;
        bool seen = false;
        for (const Claim& c : claims_) seen |= c.bay == bay.address && c.player == i;
        if (seen) continue;
        engine::GameObject* effect = eng().scene().FindGameObject(bay->effects->at(i).address);
        const engine::GameObject* bay_object =
            eng().scene().FindAs<engine::ScriptBehaviour>(bay.address)->game_object;
        claims_.push_back({bay.address, i,
                           effect && effect->transform->parent == bay_object->transform});
      }
    }
  }
  std::vector<Claim> claims_;
};

// The controllers start in the level's second frame (the set-up spawns the players in the first)
// and enter play there: each player's number marker appears, and the manager holds one
// time-factor callback per player, which a spotlight's time factor reaches: the playing hop clip
// of every player runs at its controller's clip speed times the new factor.
TEST_F(MatchModesPlayOrderTest, ControllersEnteringPlayShowTheMarkersAndFollowTheSpotlight) {
  ASSERT_TRUE(match_->SetUp(1, 0, kSeed));
  Step(kFrame);  // the set-up spawns the players
  Step(kFrame);  // their behaviours start
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(Named(fmt::format("PlayerMarker{}(Clone)", n)).size(), 1u) << "player " << n;
  }
  ASSERT_TRUE(Manager()->ValueChanged.get()) << "no controller registered the callback";

  // Into play by the round flow; the computer players hop.
  for (int i = 0; i < 200 && Manager()->gameState != 1; ++i) Step(kFrame);
  ASSERT_EQ(Manager()->gameState.get(), 1);
  engine::GameObject* hopping = nullptr;
  for (int i = 0; i < 200 && !hopping; ++i) {
    Step(kFrame);
    for (engine::GameObject* p : Players()) {
      engine::Animation* a = p ? BodyAnimation(p) : nullptr;
      if (a && eng().animations().IsPlaying(a, "Hop")) hopping = p;
    }
  }
  ASSERT_NE(hopping, nullptr) << "no player hopped";
  // Help: the spotlight on player 1. In the game only the manager's ApplyFocusPlayer starts a
  // spotlight, and no class of the game calls ApplyFocusPlayer (nor the spotlight itself, whose
  // callers the runtime binds), so no match starts one; it is started here as ApplyFocusPlayer
  // would start it.
  const gref<PlayerCharacter> focus = ScriptOf<PlayerCharacter>(Players()[1], "PlayerCharacter");
  focus->tuningFloat = 0.25f;
  Help([&] { script().Call(fn::PlayerCharacter_BeginSpotlight, focus); });
  const gref<PlayerInputController> controller =
      ScriptOf<PlayerInputController>(hopping, "PlayerInputController");
  const engine::AnimationState* state = eng().animations().State(BodyAnimation(hopping), "Hop");
  ASSERT_NE(state, nullptr);
  EXPECT_FLOAT_EQ(state->speed, controller->hopClipSpeed.get() * 0.25f);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// In a whole match the round flow changes the time factor when play ends (the round's end, the
// game's end): the hop clip a player is playing then runs at its controller's clip speed times the
// new factor, which only the controller's callback gives it (a hop starts at the factor of its
// start).
TEST_F(MatchModesPlayOrderTest, AHopPlayingAtTheEndOfPlayFollowsTheRoundFlowsTimeFactor) {
  struct Hop {
    float speed = 0, expected = 0;
  };
  std::vector<Hop> hops;
  float factor_in_play = 0;
  each_play_frame_ = [&] {
    if (Manager()->gameState == 1) {
      factor_in_play = Manager()->timeFactor;
      return;
    }
    for (engine::GameObject* p : Players()) {
      engine::Animation* a = p ? BodyAnimation(p) : nullptr;
      if (!a || !eng().animations().IsPlaying(a, "Hop")) continue;
      const auto controller = ScriptOf<PlayerInputController>(p, "PlayerInputController");
      hops.push_back({eng().animations().State(a, "Hop")->speed,
                      controller->hopClipSpeed.get() * Manager()->timeFactor.get()});
    }
    EXPECT_NE(Manager()->timeFactor.get(), factor_in_play) << "the end of play kept the factor";
  };
  const MatchTrace t = RunMatch(1, 0, 3);
  if (HasFatalFailure()) return;
  ExpectMatchFlow(t, 4, 7);
  ASSERT_FALSE(hops.empty()) << "no hop was playing when play ended";
  for (const Hop& h : hops) EXPECT_FLOAT_EQ(h.speed, h.expected);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// With the gate count the menus' match settings give (not below the player count), the level's
// random drop spawner drops its copy in play.
TEST_F(MatchModesPlayOrderTest, TheRandomDropSpawnerDropsOnTheMenusGateCount) {
  std::set<uint32_t> drops;
  each_play_frame_ = [&] {
    for (const gref<RandomDropSpawner> spawner : ScriptsOf<RandomDropSpawner>("RandomDropSpawner")) {
      const uint32_t drop = spawner->currentDrop.get().address;
      engine::GameObject* copy = eng().scene().FindGameObject(drop);
      if (copy && !copy->destroy_pending) drops.insert(drop);
    }
  };
  const MatchTrace t = RunMatch(2, 0);
  if (HasFatalFailure()) return;
  ExpectMatchFlow(t);
  EXPECT_FALSE(drops.empty()) << "the random drop spawner never dropped";
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// A controller that leaves play (its object switched off) releases its callback, and registers
// it again when the object comes back.
TEST_F(MatchModesPlayOrderTest, AControllerLeavingPlayReleasesItsCallback) {
  ASSERT_TRUE(match_->SetUp(1, 0, kSeed));
  Step(kFrame);
  Step(kFrame);
  const auto handlers = [&] {
    const auto d = Manager()->ValueChanged.get();
    return d ? managed::DelegateEntries(d).size() : size_t{0};
  };
  EXPECT_EQ(handlers(), 4u);
  engine::GameObject* player = Players()[2];
  eng().scene().SetActive(player, false, &script().ctx());
  EXPECT_EQ(handlers(), 3u);
  eng().scene().SetActive(player, true, &script().ctx());
  EXPECT_EQ(handlers(), 4u);
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
}

// Modes 1 and 3: a bay that a player claims shows that player's effect, although the bays
// started before the characters handed their objects to the manager.
TEST_F(MatchModesPlayOrderTest, EveryClaimedBayShowsTheClaimingPlayersEffect) {
  for (const int32_t mode : {1, 3}) {
    SCOPED_TRACE(mode);
    claims_.clear();
    each_play_frame_ = [&] { RecordClaims(); };
    const MatchTrace t = RunMatch(mode, 0);
    if (HasFatalFailure()) return;
    ExpectMatchFlow(t);
    EXPECT_FALSE(claims_.empty()) << "nobody claimed a bay";
    for (const Claim& c : claims_) EXPECT_TRUE(c.effect) << "bay " << c.bay << " player " << c.player;
    EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
    if (mode == 1) {
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
}  // namespace game_test
