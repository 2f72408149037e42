// PlayerCharacter's contacts, action clearing, activation and slot hand-over through its guest
// entries: the two-step contact and its refusals, the contact names, the pending action's
// clearing, the activation of the collected objects and the hand-over of the timed slot.
#include <string>
#include <vector>

#include "triggers/goal_bay.h"
#include "player/engine/physics.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player_character_fixture.h"
#include "manager/player_record.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Every test here starts with the character already set up in slot one, so record 1 of the manager
// is its own. Calls are made through the script entries, and the outcome is read from fields or
// from the fixture's recording lists.
class PlayerContactTest : public PlayerCharacterFixture {
 protected:
  void SetUp() override {
    PlayerCharacterFixture::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so without this check the
    // next line would run on a half-built character.
    if (HasFatalFailure()) return;
    StartAsSlotOne(3);
  }
  // A contact object with the goal bay component.
  engine::GameObject* Bay(const std::string& name = "Bay") {
    engine::GameObject* bay = MakeObject(name);
    AddBehaviour(bay, "GoalBay");
    return bay;
  }
  // Needs a non-null collected list for a meaningful count, so the case without a list skips it.
  int32_t CollectedCount() {
    return script().Call<int32_t>(fn::PlayerCharacter_GetCollectedCount, pc_);
  }
};

TEST_F(PlayerContactTest, ACollectedContactTakesTheCharacterOutAndReportsIt) {
  struct Case {
    const char* what;
    bool out_of_play;
    bool claims;
    bool has_list;
    bool taken;
  };
  // Being out of play refuses the contact even when the bay would claim it, and a refused claim
  // leaves an active character alone. A missing list does not stop the take: the character still
  // goes out, only nothing is stored.
  const Case cases[] = {
      {"taken", false, true, true, true},
      {"out of play", true, true, true, false},
      {"refused", false, false, true, false},
      {"taken without a list", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorders keep their entries between cases. Without clearing them, the call noted for
    // "taken" would still be there when "out of play" expects none.
    UseNoteStrategy();
    strategy_calls_.clear();
    strategy_args_.clear();
    finished_.clear();
    pc_->collected = managed::NewListOf(Slot(kClassGameObject));
    if (!c.has_list) pc_->collected = nullptr;
    pc_->dying = false;
    pc_->outOfPlay = c.out_of_play;
    // Starts as true so that a taken contact visibly turns it false, while a refused one leaves it
    // as it was.
    flag_->Displaced = true;
    claim_ = c.claims;
    engine::GameObject* bay = Bay();
    script().Call(fn::PlayerCharacter_SetContact, pc_, gref<Object>(bay->wrapper));
    EXPECT_TRUE(pc_->hasContact);
    // The second step is called directly instead of waiting for the scheduled one, so the result
    // can be checked without running frames in this loop.
    script().Call(fn::PlayerCharacter_CollectContact, pc_);

    EXPECT_EQ(bool(pc_->dying), c.taken);
    EXPECT_EQ(bool(pc_->hasContact), !c.taken);  // the stop state drops the contact
    EXPECT_EQ(bool(flag_->Displaced), !c.taken);
    if (c.has_list) {
      EXPECT_EQ(CollectedCount(), c.taken ? 1 : 0);
    }
    if (c.taken) {
      EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleGoalReached"});
      EXPECT_EQ(strategy_args_, std::vector<uint32_t>{bay->wrapper});
      EXPECT_EQ(finished_, std::vector<int32_t>{1});
    } else {
      EXPECT_TRUE(strategy_calls_.empty());
      EXPECT_TRUE(finished_.empty());
    }
  }
}

TEST_F(PlayerContactTest, AContactWithoutTheBayComponentFails) {
  engine::GameObject* plain = MakeObject("Plain");
  // The field is written directly, bypassing SetContact, so the collecting step meets an object
  // that lacks the component it needs. The exception must come before the dying flag is set.
  pc_->currentContact = gref<Object>(plain->wrapper);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PlayerCharacter_CollectContact, pc_); }),
            ExceptionKind::kNullReference);
  EXPECT_FALSE(pc_->dying);
}

TEST_F(PlayerContactTest, TheContactStepRunsLaterOnTheContactObject) {
  engine::GameObject* bay = Bay();
  script().Call(fn::PlayerCharacter_SetContact, pc_, gref<Object>(bay->wrapper));
  EXPECT_EQ(pc_->currentContact.get().address, bay->wrapper);
  EXPECT_FALSE(pc_->dying);  // not at once
  // At most 100 frames of 0.05 seconds, about 5 seconds of game time. If the step never runs, the
  // loop ends and the next check fails instead of the test hanging.
  for (int i = 0; i < 100 && !pc_->dying; ++i) Step(0.05f);
  EXPECT_TRUE(pc_->dying);
  EXPECT_EQ(CollectedCount(), 1);
  EXPECT_EQ(finished_, std::vector<int32_t>{1});
}

TEST_F(PlayerContactTest, StrategyContactHandsTheObjectOver) {
  engine::GameObject* trigger = MakeObject("Trigger");
  script().Call(fn::PlayerCharacter_StrategyContact, pc_, gref<Object>(trigger->wrapper));
  EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleHandover"});
  EXPECT_EQ(strategy_args_, std::vector<uint32_t>{trigger->wrapper});
}

// The engine's trigger message of the character is its collider-contact handler: the other
// collider goes to the strategy's touch, unchanged, once per contact.
TEST_F(PlayerContactTest, AColliderTheCharacterEntersReachesTheStrategysTouch) {
  // The character and its collider get one frame alone before the recorders are cleared, so what
  // is noted later comes from the pad.
  eng().scene().SetActive(player_, true, &script().ctx());
  eng().physics().AddBoxCollider(player_);
  eng().Step(script().ctx(), 0.05f);
  UseNoteStrategy();
  strategy_calls_.clear();
  strategy_args_.clear();
  engine::GameObject* pad = MakeObject("Pad");
  engine::Collider* volume = eng().physics().AddBoxCollider(pad);
  volume->is_trigger = true;
  // Both volumes now overlap. The overlap lasts for two frames, yet one call is expected, which
  // separates entering from staying. The argument is the collider's wrapper, not the pad object's.
  eng().scene().SetWorldPosition(pad->transform, eng().scene().WorldPosition(player_->transform));
  eng().Step(script().ctx(), 0.05f);
  eng().Step(script().ctx(), 0.05f);
  EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleTouch"});
  EXPECT_EQ(strategy_args_, std::vector<uint32_t>{volume->wrapper});
}

TEST_F(PlayerContactTest, TheContactNamesDecideWhatAnObjectMet) {
  struct Case {
    uint32_t name_slot;  // 0: a third name
    bool input_reset;
    bool destroyed;
    uint32_t counter_step;
  };
  // The first name resets the input and destroys the object without counting. The second destroys
  // it and raises the counter by 1, leaving the input alone. Any effect on "Stone" would mean the
  // names are not compared.
  const Case cases[] = {{kPcContactNames + 0, true, true, 0},
                        {kPcContactNames + 1, false, true, 1},
                        {0, false, false, 0}};
  for (const Case& c : cases) {
    const std::string name = c.name_slot ? SlotText(c.name_slot) : std::string("Stone");
    SCOPED_TRACE(name);
    Step();  // a fresh frame: input read anew
    engine::GameObject* other = MakeObject(name);
    // Read again for each case because the second one raises it for good; the check is on the
    // difference.
    const uint32_t counter = Manager()->settings.counterB;
    script().Call(fn::PlayerCharacter_HandleContact, pc_, gref<Object>(other->wrapper));
    EXPECT_EQ(eng().input().input_reset(), c.input_reset);
    // Destruction is only marked here and completes later in a frame, so the object can still be
    // read.
    EXPECT_EQ(other->destroy_pending, c.destroyed);
    EXPECT_EQ(uint32_t{Manager()->settings.counterB}, counter + c.counter_step);
  }
}

TEST_F(PlayerContactTest, ClearingTheActionTwiceSkipsTheGoneIndicator) {
  const uint32_t indicator = MakeObject("Indicator")->wrapper;
  pc_->spawnedEffect = gref<Object>(indicator);
  engine::GameObject* state_part = Child(SlotText(kPcStateMeshName));
  engine::Renderer* part = AddRenderer(state_part);
  // Round 0 clears the action while the indicator exists. The frame at the start of round 1
  // finishes its destruction, but the field still holds the old address, so the second clearing
  // must cope with an object that is gone.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Step();
    // The action and the renderer are set again each round; otherwise round 1 would pass on the
    // values left by round 0.
    pc_->pendingAction = 2;
    part->enabled = true;
    script().Call(fn::PlayerCharacter_ClearAction, pc_);
    EXPECT_EQ(pc_->pendingAction.get(), -1);
    EXPECT_FALSE(part->enabled);
    EXPECT_TRUE(eng().input().input_reset());
    EXPECT_EQ(pc_->spawnedEffect.get().address, indicator);  // the field keeps it
  }
  EXPECT_FALSE(eng().scene().Find(indicator));
}

// --- Activation and hand-over ---

TEST_F(PlayerContactTest, ActivationFreesTheBaysAndCountsEveryCollectedObject) {
  Manager()->playerRecords->at(1)->floatValue = 42.5f;
  // Keeps hold of the same list the character uses, so it can be filled now and emptied for the
  // second activation.
  const ListRef collected = pc_->collected;
  engine::GameObject* plain_a = MakeObject("PlainA");
  engine::GameObject* bay = Bay();
  engine::GameObject* plain_b = MakeObject("PlainB");
  // The bay sits between two plain objects, so the walk must pass an object without the component
  // and also continue after the bay. One component is freed, but all three objects are counted.
  for (engine::GameObject* go : {plain_a, bay, plain_b}) managed::ListAdd(collected, go->wrapper);
  const uint32_t counted = Manager()->collectedCount;
  script().Call(fn::PlayerCharacter_Activate, pc_);
  EXPECT_EQ(Manager()->timeRemaining.get(), 42.5f);
  // Fatal on purpose, because the next line reads element 0.
  ASSERT_EQ(freed_.size(), 1u);
  EXPECT_EQ(freed_[0], eng().scene().GetComponent(bay, Slot(kClassGoalBay))->wrapper);
  EXPECT_EQ(script().logs().matching(SlotText(kPcActivationLogText)).size(), 1u);
  EXPECT_EQ(Manager()->collectedCount.get(), counted + 3);

  // An empty list: only the activation value.
  managed::ListClear(collected);
  // A value other than 42.5 proves that the second activation copies the record again rather than
  // leaving the earlier time in place.
  Manager()->playerRecords->at(1)->floatValue = 30.0f;
  script().Call(fn::PlayerCharacter_Activate, pc_);
  EXPECT_EQ(Manager()->timeRemaining.get(), 30.0f);
  EXPECT_EQ(Manager()->collectedCount.get(), counted + 3);
  EXPECT_EQ(freed_.size(), 1u);
}

// All three slots need a record with an object, since the hand-over switches objects on and off by
// slot. Slot 1 is the character itself.
TEST_F(PlayerContactTest, HandOverMovesTheMarkerToTheNextSlot) {
  engine::GameObject* others[3] = {MakeObject("Slot0"), nullptr, MakeObject("Slot2")};
  script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 0,
                gref<Object>(others[0]->wrapper));
  script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), 2,
                gref<Object>(others[2]->wrapper));
  others[1] = player_;
  // The character's own activation (when its slot is marked) hands over a time left.
  Manager()->playerRecords->at(1)->floatValue = 60.0f;
  struct Case {
    int32_t timed_before;
    int32_t timed_after;
    std::vector<bool> active_after;  // slots 0, 1 (the character's own) and 2
  };
  // From 1 the counter moves to 2 and only that slot's object ends active. From 2 the next value
  // would be 3, which wraps to 0, so slot 0 is the active one.
  const Case cases[] = {
      {1, 2, {false, false, true}},
      // The own slot is marked, then unmarked: the last step wins.
      {0, 1, {false, false, false}},
      // The manager keeps the counter in range: past the last slot it is 0 again.
      {2, 0, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timed_before);
    // The cases share one manager and the same objects, so all are switched off first; otherwise
    // slot 2, left active by the first case, could spoil the second.
    for (engine::GameObject* go : others) eng().scene().SetActive(go, false);
    script().Call(fn::CentralManager_SetTimedPlayer, Manager(), c.timed_before);
    script().Call(fn::PlayerCharacter_HandOverSlot, pc_);
    EXPECT_EQ(script().Call<int32_t>(fn::CentralManager_GetTimedPlayer, Manager()), c.timed_after);
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(others[slot]->active_self, bool(c.active_after[slot])) << "slot " << slot;
    }
  }
}

}  // namespace
}  // namespace game_test
