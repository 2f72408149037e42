// The manager's trigger release in a whole match in game mode 0 on the stand-in match level
// (data/scenes/Level6 with the entries LevelEntries/EntriesMode0), four computer slots: once a
// player holds places (two-state triggers it claimed in play), the release switches them on and
// the switch-off sequence it puts on the player's character object switches them off one after
// another in play, then removes itself.
//
// Help from the test: the release is the manager's mode-0 collect, which its collect operations
// (CollectItem, and CountCollected from a character's activation) make; nothing in a match on the
// stand-in levels reaches those yet, so the test calls the release, once, for the first player
// seen holding a place.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "character/trigger_switch_off_sequence.h"
#include "manager/central_manager.h"
#include "match_level_fixture.h"
#include "player/managed/list.h"
#include "triggers/two_state_trigger.h"

namespace game_test {
namespace {

class MatchTriggerReleaseTest : public MatchLevelTest {
 protected:
  // Every two-state trigger of the scene, in the scene's order.
  std::vector<gref<TwoStateTrigger>> Places() {
    return ScriptsOf<TwoStateTrigger>("TwoStateTrigger");
  }
  // The live switch-off sequence on a player's object (0 when there is none).
  uint32_t SequenceOn(engine::GameObject* player) {
    engine::Component* c = On(player, "TriggerSwitchOffSequence");
    return c && !c->destroy_pending ? c->wrapper : 0u;
  }

  // The player released and what the release handed it, seen over the frames of play after it.
  int32_t released_ = -1;
  engine::GameObject* player_ = nullptr;
  std::vector<uint32_t> handed_;
  // Per handed place: the frame after the release at which it went off, and whether the player
  // still held it then.
  std::vector<int> off_frame_;
  std::vector<bool> still_owned_;
  int frames_since_ = 0;
  int sequence_gone_ = -1;  // the frame after the release at which the sequence was gone
  uint32_t sequence_ = 0;
};

TEST_F(MatchTriggerReleaseTest, AReleasedPlayersPlacesGoOffOnePerIntervalInPlay) {
  each_play_frame_ = [&] {
    if (released_ < 0) {
      for (const gref<TwoStateTrigger> place : Places()) {
        const int32_t owner = place->index;
        if (owner < 1 || owner > 4 || Manager()->gameState != 1) continue;
        released_ = owner - 1;
        player_ = Players()[static_cast<size_t>(released_)];
        script().Call(fn::CentralManager_AttachPlayerTriggers, Manager(), released_);
        // Every place the player holds, switched on, queued in registry order.
        for (const gref<TwoStateTrigger> p : Places()) {
          if (p->index.get() != owner) continue;
          EXPECT_TRUE(p->on);
          handed_.push_back(p.address);
        }
        sequence_ = SequenceOn(player_);
        ASSERT_NE(sequence_, 0u);
        const gref<TriggerSwitchOffSequence> s(sequence_);
        EXPECT_EQ(s->Player.get().address, On(player_, "PlayerCharacter")->wrapper);
        std::vector<uint32_t> queued;
        for (int32_t i = 0; i < managed::ListCount(s->Triggers.get()); ++i) {
          queued.push_back(managed::ListGet(s->Triggers.get(), i));
        }
        EXPECT_EQ(queued, handed_);
        off_frame_.assign(handed_.size(), -1);
        still_owned_.assign(handed_.size(), false);
        return;
      }
      return;
    }
    ++frames_since_;
    for (size_t i = 0; i < handed_.size(); ++i) {
      const gref<TwoStateTrigger> place(handed_[i]);
      if (off_frame_[i] < 0 && !place->on) {
        off_frame_[i] = frames_since_;
        still_owned_[i] = place->index.get() == released_ + 1;
      }
    }
    if (sequence_gone_ < 0 && SequenceOn(player_) != sequence_) sequence_gone_ = frames_since_;
  };
  RunMatch(0, 0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ScriptFaults(), std::vector<std::string>{});
  ASSERT_GE(released_, 0) << "no player held a place in play";
  ASSERT_FALSE(handed_.empty());

  // The places the player still held went off in the queue's order: the first after the first
  // delay, each further one an interval later (the match runs at a time factor of at most 1, so
  // no sooner in frames).
  const gref<TriggerSwitchOffSequence> s(sequence_);
  const auto frames_of = [](float seconds) { return static_cast<int>(seconds / kFrame) - 1; };
  int last = 0;
  int switched = 0;
  for (size_t i = 0; i < handed_.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(off_frame_[i], 0) << "a handed place never went off";
    if (!still_owned_[i]) continue;
    ++switched;
    EXPECT_GE(off_frame_[i] - last, frames_of(switched == 1 ? s->FirstDelay : s->Interval));
    last = off_frame_[i];
  }
  EXPECT_GT(switched, 0) << "the sequence switched nothing off";
  // Once its queue was empty the sequence removed itself.
  EXPECT_GT(sequence_gone_, last);
}

}  // namespace
}  // namespace game_test
