// PlayerCharacter through its guest entries: construction, the Start child scan and the choice of
// the strategy by game mode, the death entry points and the death outcome, the respawn path and
// its delays, the board row, the held action, the markers and the spotlight.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "computer_players/ai_input_source.h"
#include "board/board_behaviour.h"
#include "class_library_stubs.h"
#include "looks/material_colour_pulse.h"
#include "rows/named_lookup_table.h"
#include "player_character_fixture.h"
#include "strategies/player_character_strategy_a.h"
#include "strategies/player_character_strategy_b.h"
#include "strategies/player_character_strategy_c.h"
#include "strategies/player_character_strategy_d.h"
#include "strategies/player_character_strategy_e.h"
#include "strategies/player_character_strategy_f.h"
#include "player/managed/exception.h"
#include "player/scripting/stub_calls.h"
#include "utility/timed_component.h"
#include "trackers/tracker_helper.h"

namespace game_test {
namespace {

using managed::ExceptionKind;

// Adds ways to inspect the timers that a call leaves on the character's object. They walk the
// engine's component list directly and not through the character, so a test sees a timer even
// though no field of PlayerCharacter refers to it.
class PlayerCharacterTest : public PlayerCharacterFixture {
 protected:
  // Reads the class from the strategy object itself, so the strategy has to be set first. The mode
  // test asserts that it is not null before it asks.
  ClassHandle ClassOfStrategy() { return managed::ClassOf(pc_->strategy.get().address); }
  float Slotf(uint32_t slot) { return SlotFloatValue(slot); }
  // The newest timer on the character's object (null when it has none).
  gref<TimedComponent> LastTimer() {
    gref<TimedComponent> last;
    // Each match overwrites the previous one, so the result is the last timer in list order.
    // Unlike TimerCount, this walk does not leave out timers whose destruction is pending.
    for (engine::Component* c : player_->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && managed::ClassOf(b->wrapper) == Slot(kClassTimedComponent)) {
        last = gref<TimedComponent>(b->wrapper);
      }
    }
    return last;
  }
  // Reads what is left on the newest timer, which is the full delay as long as no frame has run
  // since it was made; the tests therefore ask straight after the call. NaN equals nothing, not
  // even itself, so EXPECT_EQ on the delay fails when there is no timer at all.
  float LastTimerDelay() {
    const gref<TimedComponent> timer = LastTimer();
    return timer ? timer->TimeLeft.get() : std::numeric_limits<float>::quiet_NaN();
  }
  // The method the newest timer's action runs (0 when there is no timer).
  uint32_t LastTimerMethod() {
    // A timer that exists but has no action also gives 0, so a comparison with a real method slot
    // fails in both cases.
    const gref<TimedComponent> timer = LastTimer();
    return timer && timer->OnDone.get() ? timer->OnDone->method.get() : 0u;
  }
  // Leaves out timers already marked for destruction, so the count is of those that can still run.
  // Several tests compare it before and after a call, because timers of earlier calls stay on the
  // object.
  int TimerCount() {
    int n = 0;
    for (engine::Component* c : player_->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && managed::ClassOf(b->wrapper) == Slot(kClassTimedComponent) && !b->destroy_pending) ++n;
    }
    return n;
  }
};

TEST_F(PlayerCharacterTest, ConstructionSetsTheDefaults) {
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_EQ(pc_->livesLeft.get(), 3);
  // An ASSERT and not an EXPECT, because the lines below read through this array and must not run
  // on a null one.
  ASSERT_TRUE(pc_->ruleFlags.get());
  EXPECT_EQ(pc_->ruleFlags->length(), 13u);
  for (uint32_t i = 0; i < 13; ++i) EXPECT_FALSE(pc_->ruleFlags->at(i));
  ASSERT_TRUE(pc_->modeValues.get());
  EXPECT_EQ(pc_->modeValues->length(), 5u);
  // The expected defaults come from the same data slots the program uses, so they follow the data
  // when it is changed and are not repeated here as literals.
  EXPECT_EQ(pc_->tuningFloat.get(), Slotf(kPcTuningFloat));
  EXPECT_EQ(pc_->fadeValue.get(), Slotf(kPcFadeValue));
  EXPECT_EQ(pc_->hopTiming.get(), Slotf(kPcHopTiming));
  EXPECT_FALSE(pc_->strategy.get());
  EXPECT_FALSE(pc_->collected.get());
  EXPECT_FALSE(pc_->dying);
  // The collected list is still null at this point, as checked above, so this also shows that the
  // count getter answers 0 without a list.
  EXPECT_EQ(script().Call<int32_t>(fn::PlayerCharacter_GetCollectedCount, pc_), 0);
  EXPECT_EQ(script().Call<int32_t>(fn::PlayerCharacter_GetComponentValue, pc_), 0);
}

TEST_F(PlayerCharacterTest, StartChoosesTheStrategyByMode) {
  struct Case {
    int32_t mode;
    uint32_t class_slot;
  };
  // Modes 0 and 6 share one class, and 2 to 5 have one each. Mode 1 shares its class with 7, 100
  // and -1, which shows that B is also the choice for modes outside the known range, negative ones
  // included.
  const Case cases[] = {
      {0, kClassPlayerCharacterStrategyD}, {1, kClassPlayerCharacterStrategyB},
      {2, kClassPlayerCharacterStrategyA}, {3, kClassPlayerCharacterStrategyE},
      {4, kClassPlayerCharacterStrategyF}, {5, kClassPlayerCharacterStrategyC},
      {6, kClassPlayerCharacterStrategyD}, {7, kClassPlayerCharacterStrategyB},
      {100, kClassPlayerCharacterStrategyB}, {-1, kClassPlayerCharacterStrategyB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetMode(c.mode);
    // Cleared before each Start so that the strategy of the previous case cannot satisfy the
    // checks. Without this the run of 7, 100 and -1, which all expect B, would pass even if Start
    // made nothing.
    pc_->strategy = nullptr;
    Start();
    ASSERT_TRUE(pc_->strategy.get());
    EXPECT_EQ(ClassOfStrategy(), Slot(c.class_slot));
    // A strategy reaches the character through this back reference, so Start has to set it on each
    // class it creates, whichever constructor ran.
    EXPECT_EQ(pc_->strategy->owner.get().address, pc_.address);
  }
  // The classes with constructors set what their own constructors set.
  SetMode(0);
  Start();
  // This is a typed view of the same address and converts nothing. It is valid because the loop
  // above has shown that mode 0 gives this class; the casts for modes 3 and 4 below rest on the
  // same check.
  const gref<PlayerCharacterStrategyD> d(pc_->strategy.get().address);
  ASSERT_TRUE(d->awardPoints.get());
  EXPECT_EQ(d->awardPoints->at(0), 1000);
  EXPECT_EQ(d->awardPoints->at(1), 3000);
  EXPECT_EQ(d->awardPoints->at(2), 10000);
  SetMode(3);
  Start();
  EXPECT_TRUE(gref<PlayerCharacterStrategyE>(pc_->strategy.get().address)->touched.get());
  SetMode(4);
  Start();
  // The position has x 3 and z 7, the same place where the death and respawn tests find the
  // character put back.
  const Vector3 start = gref<PlayerCharacterStrategyF>(pc_->strategy.get().address)->startPosition;
  EXPECT_EQ(start.x.get(), 3.0f);
  EXPECT_EQ(start.z.get(), 7.0f);
}

TEST_F(PlayerCharacterTest, StartTakesItsControllerAndRegistersThePlayer) {
  // Index and hop rate are set on the controller and not on the character, so finding them on the
  // character afterwards proves that Start copied them. Tests that want another playerIndex after
  // Start therefore write it to the character once Start has run.
  pic_->playerIndex = 2;
  pic_->hopRate = 6.5f;
  Start();
  EXPECT_EQ(pc_->inputController.get().address, pic_.address);
  EXPECT_EQ(pc_->playerIndex.get(), 2);
  // The character keeps the controller's start-up hop rate here. Deaths and the rewind reset write
  // it back to the controller, so hopTiming has to hold the value from before play changed the
  // rate.
  EXPECT_EQ(pc_->hopTiming.get(), 6.5f);
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  // The saved value is what the camera rig's targetC holds at the start. The spotlight tests
  // expect the same number back in the rig once the spotlight ends.
  EXPECT_EQ(pc_->savedCameraValue.get(), 0xC0FFEEu);
  EXPECT_EQ(pc_->flagComponent.get().address, flag_.address);
  EXPECT_TRUE(pc_->tunedComponent.get());
  ASSERT_TRUE(pc_->actions.get());
  EXPECT_EQ(pc_->actions->length(), 3u);
  ASSERT_TRUE(pc_->collected.get());
  EXPECT_EQ(script().Call<int32_t>(fn::PlayerCharacter_GetCollectedCount, pc_), 0);
  // The manager keeps a copy of the model in the player's slot.
  const gref<ArrayOf<gref<Object>>> slots = Manager()->slotObjects;
  ASSERT_TRUE(slots.get());
  EXPECT_TRUE(slots->at(2).address);
}

TEST_F(PlayerCharacterTest, StartUnderAParentDoesNothingButClearTheAction) {
  engine::GameObject* holder = MakeObject("Holder");
  eng().scene().SetParent(player_->transform, holder->transform);
  // Both fields get values other than the ones expected below, so the checks show that Start
  // cleared them even on the path that returns early.
  pc_->pendingAction = 1;
  pc_->hasContact = true;
  Start();
  EXPECT_EQ(pc_->pendingAction.get(), -1);
  EXPECT_FALSE(pc_->hasContact);
  // Strategy and controller are both still null, which shows that Start left before it looked for
  // either of them.
  EXPECT_FALSE(pc_->strategy.get());
  EXPECT_FALSE(pc_->inputController.get());
}

TEST_F(PlayerCharacterTest, StartScansTheChildrenByName) {
  // The children carry the names Start looks for, and Hat is one it does not know. The body needs
  // a renderer, an animation and a look component, because Start colours its material, keeps its
  // animation and hands the material list to the look.
  engine::GameObject* a = Child("EffectA");
  engine::GameObject* b = Child("EffectB");
  engine::GameObject* body_holder = Child("Body");
  AddRenderer(body_holder);
  const uint32_t body_animation = AddBehaviour(body_holder, "Tests.Animation");
  const gref<PlayerLook> look(AddBehaviour(body_holder, "Tests.PlayerLook"));
  engine::GameObject* alt = Child("AltBody");
  const uint32_t alt_animation = AddBehaviour(alt, "Tests.Animation");
  engine::GameObject* other = Child("Hat");
  pc_->playerIndex = 1;  // the colour is the one of the slot the match set-up wrote
  Start();

  EXPECT_EQ(pc_->effectObjectA.get().address, a->wrapper);
  EXPECT_EQ(pc_->effectObjectB.get().address, b->wrapper);
  EXPECT_EQ(pc_->bodyAnimation.get().address, body_animation);
  EXPECT_EQ(pc_->altAnimation.get().address, alt_animation);
  // The four recognised children are hidden, whether or not they stay attached. Hat is left
  // active, so Start does not hide children in general.
  for (engine::GameObject* hidden : {a, b, body_holder, alt}) EXPECT_FALSE(hidden->active_self);
  EXPECT_TRUE(other->active_self);
  // The effect objects leave the character; the animation children stay.
  EXPECT_EQ(a->transform->parent, nullptr);
  EXPECT_EQ(b->transform->parent, nullptr);
  EXPECT_EQ(body_holder->transform->parent, player_->transform);
  // The body's material takes the colour of slot 1 and is kept in the look component.
  const Colour colour = script().Call<Colour>(fn::CentralManager_GetPlayerColour, Manager(), 1);
  // Finds the body's renderer in the engine's own list, so the colour is read from the live
  // material and not through the look component that is checked after it.
  engine::Renderer* r = nullptr;
  for (engine::Component* c : body_holder->components) {
    if (auto* rr = dynamic_cast<engine::Renderer*>(c)) r = rr;
  }
  ASSERT_TRUE(r);
  EXPECT_EQ(r->materials.front()->colors["_Color"].r, colour.r.get());
  ASSERT_TRUE(look->materials.get());
  EXPECT_EQ(look->materials->length(), 1u);
}

// With two children of one name the field is overwritten by the later one. The first is hidden as
// well, although no field refers to it any longer, so hiding happens for each match and not just
// for the one that is kept.
TEST_F(PlayerCharacterTest, TheLaterOfTwoChildrenOfOneNameWins) {
  engine::GameObject* first = Child("EffectA");
  engine::GameObject* second = Child("EffectA");
  Start();
  EXPECT_EQ(pc_->effectObjectA.get().address, second->wrapper);
  EXPECT_FALSE(first->active_self);
  EXPECT_FALSE(second->active_self);
}

TEST_F(PlayerCharacterTest, WithoutBodyAndFirstEffectBothEffectsAreTheLoadedFallback) {
  // With no matching child, Start loads the resource named in the data slot. Both fields hold the
  // loaded object itself and not a copy, because their address is the registered one, and that
  // shared object is the one that gets hidden.
  engine::GameObject* fallback = MakeObject("Fallback");
  eng().scenes().RegisterResource(SlotText(kPcFallbackEffectName), fallback->wrapper);
  Start();
  EXPECT_EQ(pc_->effectObjectA.get().address, fallback->wrapper);
  EXPECT_EQ(pc_->effectObjectB.get().address, fallback->wrapper);
  EXPECT_FALSE(fallback->active_self);
}

// --- Deaths ---

class PlayerDeathTest : public PlayerCharacterTest {
 protected:
  void SetUp() override {
    PlayerCharacterTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, not this one. Without the test
    // the code would go on with objects that were not created.
    if (HasFatalFailure()) return;
    // The character takes player slot 1, and the helpers below pass that same 1 to the manager. A
    // test that used another slot would have to change both.
    StartAsSlotOne(2);
  }
  // These lives are the manager's count for the slot, which a death uses up. The character's own
  // livesLeft is a different number, set by ReEnable and spent by the spotlight.
  void SetLives(int32_t lives) { script().Call(fn::CentralManager_SetLives, Manager(), 1, lives); }
  uint32_t Lives() { return script().Call<uint32_t>(fn::CentralManager_GetLives, Manager(), 1); }
  // This statistic keeps growing during a test, so tests with several deaths compare it with the
  // value read just before the hit.
  int32_t Deaths() {
    return script().Call<int32_t>(fn::CentralManager_GetPlayerCounter, Manager(),
                                  kPcDeathStatistic, 1);
  }
};

TEST_F(PlayerDeathTest, TheOutcomeDependsOnFlagEightLivesAndModeFour) {
  struct Case {
    bool flag8;
    int32_t lives;
    int32_t mode;
    uint32_t lives_after;
    bool final_death;
  };
  // A life is taken when flag eight is clear, the mode is not 4 and a life is left: 2 lives in
  // mode 1 become 1. A death is final when the flag is clear, the mode is not 4 and the count is
  // already 0. Spending the last life, 1 to 0 in mode 3, is therefore not yet final. With the flag
  // set or in mode 4 the count stays as it is.
  const Case cases[] = {
      {true, 0, 1, 0, false},  {true, 2, 4, 2, false},  {false, 0, 1, 0, true},
      {false, 0, 4, 0, false}, {false, 2, 1, 1, false}, {false, 2, 4, 2, false},
      {false, 1, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag8 << " " << c.lives << " " << c.mode);
    // The earlier case left the character dying, and a hit on a dying character starts no new
    // death, so the mark has to be cleared or later cases would do nothing.
    pc_->dying = false;
    if (c.flag8) {
      script().Call(fn::CentralManager_SetFlag, Manager(), kPcNoLifeLossFlag);
    } else {
      script().Call(fn::CentralManager_ClearFlag, Manager(), kPcNoLifeLossFlag);
    }
    SetLives(c.lives);
    SetMode(c.mode);
    const int32_t deaths = Deaths();
    const size_t finished = finished_.size();
    // Position and hop rate are moved away from their start values first, so the checks after the
    // hit show that the death itself restored them.
    eng().scene().SetWorldPosition(player_->transform, {9, 9, 9});
    pic_->hopRate = 1.0f;
    script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
    EXPECT_TRUE(pc_->dying);
    EXPECT_TRUE(pc_->outOfPlay);
    EXPECT_EQ(Deaths(), deaths + 1);
    EXPECT_EQ(Lives(), c.lives_after);
    // The final outcome is read from whether finished_ grew, since entries of earlier cases stay
    // in it.
    EXPECT_EQ(finished_.size() != finished, c.final_death);
    // Placed at the respawn point with its start-up hop rate, whatever the outcome.
    const engine::Vec3 p = eng().scene().WorldPosition(player_->transform);
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.z, 7.0f);
    EXPECT_EQ(pic_->hopRate.get(), pc_->hopTiming.get());
  }
}

TEST_F(PlayerDeathTest, TheDeathRunsItsStepsInOrderOnce) {
  // The counts below depend on this 3. One death leaves 2, and a second or third death let through
  // by mistake would show as 1 or 0.
  SetLives(3);
  pic_->hopping = true;
  // The death stop switches the state mesh off (and the manager's flag of the slot).
  engine::Renderer* state_mesh = AddRenderer(Child(SlotText(kPcStateMeshName)));
  state_mesh->enabled = true;
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  EXPECT_FALSE(state_mesh->enabled) << "the death stop";
  // Comparing the whole list shows that the strategy was told exactly once and heard nothing else
  // from this hit.
  EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleDeath"});
  EXPECT_FALSE(pic_->hopping);  // the hop state was reset before the strategy heard of it
  EXPECT_FALSE(pc_->hasContact);
  // A second hit while dying starts no second death; neither does a logged death.
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  script().Call(fn::PlayerCharacter_DieByFirstCause, pc_);
  EXPECT_EQ(strategy_calls_.size(), 1u);
  EXPECT_EQ(Lives(), 2u);
  EXPECT_EQ(Deaths(), 1);
}

// The timed state's switch-on and the death stop's switch-off: the state mesh and the manager's
// flag of the character's slot on, then off.
TEST_F(PlayerDeathTest, TheStateMeshAndTheSlotsFlagGoOnAndOffTogether) {
  engine::Renderer* state_mesh = AddRenderer(Child(SlotText(kPcStateMeshName)));
  // The flag component is looked up by class on the player object, so the test reads the very
  // component that the switch operations change by way of the manager.
  const gref<PlayerFlagComponent> flag(
      eng().scene().GetComponent(player_, Slot(kClassPlayerFlagComponent))->wrapper);
  state_mesh->enabled = false;
  script().Call(fn::PlayerCharacter_SwitchOnNamedMesh, pc_);
  EXPECT_TRUE(state_mesh->enabled);
  EXPECT_TRUE(flag->flag);
  script().Call(fn::PlayerCharacter_SwitchOffNamedMesh, pc_);
  EXPECT_FALSE(state_mesh->enabled);
  EXPECT_FALSE(flag->flag);
}

TEST_F(PlayerDeathTest, InNoDeathModeAHitBlocksTheControllerInstead) {
  script().Call(fn::CentralManager_SetSwitchA, Manager(), true);
  // The character is marked as dying on purpose. The controller is blocked all the same, so the
  // no-death branch of Hit is taken before the dying mark is looked at.
  pc_->dying = true;
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  EXPECT_TRUE(pic_->blocked);
  EXPECT_TRUE(strategy_calls_.empty());
  // Without a controller the hit falls through to the death test.
  pc_->dying = false;
  pc_->inputController = nullptr;
  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleDeath"});
}

TEST_F(PlayerDeathTest, LoggedDeathsWriteTheirLineEveryTime) {
  script().Call(fn::PlayerCharacter_DieByFirstCause, pc_);
  script().Call(fn::PlayerCharacter_DieByFirstCause, pc_);
  script().Call(fn::PlayerCharacter_DieBySecondCause, pc_);
  // Three calls give three log lines but, as the last check shows, one strategy call. The log is
  // written before the dying test decides whether a death starts.
  ASSERT_EQ(context_logs_.size(), 3u);
  EXPECT_EQ(context_logs_[0].second, pc_.address);
  // Searching backwards from position 0 can match at the very start of the string and nowhere
  // else, so this is a starts-with test.
  EXPECT_EQ(context_logs_[0].first.rfind(SlotText(kPcDeathText), 0), 0u);
  EXPECT_NE(context_logs_[2].first.find(SlotText(kPcSecondCauseText)), std::string::npos);
  EXPECT_EQ(strategy_calls_.size(), 1u);
}

TEST_F(PlayerDeathTest, ADeathWithoutAStrategyIsResolvedAndRespawns) {
  SetLives(3);
  // Without a strategy nobody is told of the death, so the character has to resolve it alone: it
  // counts the death, takes a life (3 to 2) and schedules the respawn step. A death that waited
  // for the strategy would leave the player stuck.
  pc_->strategy = nullptr;
  script().Call(fn::PlayerCharacter_BeginDeath, pc_);
  EXPECT_TRUE(pc_->dying);
  EXPECT_EQ(Deaths(), 1);
  EXPECT_EQ(Lives(), 2u);
  EXPECT_EQ(TimerCount(), 1);
  EXPECT_EQ(LastTimerDelay(), Slotf(kPcRespawnStepDelay));
}

// --- Respawn ---

TEST_F(PlayerCharacterTest, RespawnPlayerChoosesItsPathAndDelay) {
  Start();
  // Neither animation nor effect: the default delay; the sound plays where the character was.
  eng().scene().SetWorldPosition(player_->transform, {1, 0, 1});
  script().Call(fn::PlayerCharacter_RespawnPlayer, pc_);
  ASSERT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(sounds_[0].first, 31);
  // The sound is at x 1, where the character stood, while the character itself ends at x 3. The
  // sound therefore has to be played before the move to the respawn point.
  EXPECT_EQ(sounds_[0].second.x, 1.0f);
  EXPECT_EQ(LastTimerDelay(), Slotf(kPcDefaultRespawnDelay));
  EXPECT_EQ(eng().scene().WorldPosition(player_->transform).x, 3.0f);

  // An effect object: one copy at the placed position, the effect delay.
  engine::GameObject* effect = MakeObject("Effect", false);
  const gref<EffectSettings> settings(AddBehaviour(effect, "Tests.EffectSettings"));
  (void)settings;
  pc_->effectObjectB = gref<Object>(effect->wrapper);
  script().Call(fn::PlayerCharacter_RespawnPlayer, pc_);
  // The effect copy is at x 3, the new position, so it is made after the move, unlike the sound.
  ASSERT_EQ(instantiated_at_.size(), 1u);
  EXPECT_EQ(instantiated_at_[0].second.x, 3.0f);
  EXPECT_EQ(LastTimerDelay(), Slotf(kPcEffectRespawnDelay));

  // The body animation: played backwards from its end; the delay is length / |speed|.
  engine::GameObject* holder = Child("BodyHolder");
  engine::GameObject* body = Child("BodyModel", holder);
  // The effect object from the step above is still set, so this call also shows that a body
  // animation is preferred to an effect. The whole order is alt animation, body animation, effect,
  // then the default delay.
  pc_->bodyAnimation = gref<Object>(AddBehaviour(body, "Tests.Animation"));
  State(pc_->bodyAnimation.get().address, SlotText(kPcBodyClip)).length = 3.0f;
  script().Call(fn::PlayerCharacter_RespawnPlayer, pc_);
  const ClipState& s = State(pc_->bodyAnimation.get().address, SlotText(kPcBodyClip));
  // Playing backwards has to begin at the clip's end, so the time is set to the full length of 3.
  // With a negative speed and a start at 0 there would be nothing left to play.
  EXPECT_EQ(s.time, 3.0f);
  EXPECT_EQ(s.speed, Slotf(kPcReverseSpeed));
  EXPECT_EQ(pc_->fadeValue.get(), Slotf(kPcReverseSpeed));
  // The delay is the time the clip takes at that speed, whatever its direction: a length of 3 at a
  // speed of -1.5 would take 2 seconds. The division is done in double and narrowed once, as the
  // exact comparison requires.
  EXPECT_EQ(LastTimerDelay(), static_cast<float>(3.0 / std::fabs(Slotf(kPcReverseSpeed))));

  // The alt animation wins over the body: its clip's length is the delay.
  engine::GameObject* alt = Child("AltModel", holder);
  pc_->altAnimation = gref<Object>(AddBehaviour(alt, "Tests.Animation"));
  State(pc_->altAnimation.get().address, SlotText(kPcAltClip)).length = 0.75f;
  // The body's play count is remembered because it already includes the previous respawn. An equal
  // count afterwards shows that the alt animation replaces the body clip and is not played in
  // addition to it.
  const int body_plays = s.plays;
  script().Call(fn::PlayerCharacter_RespawnPlayer, pc_);
  EXPECT_EQ(LastTimerDelay(), 0.75f);
  EXPECT_EQ(State(pc_->bodyAnimation.get().address, SlotText(kPcBodyClip)).plays, body_plays);
  EXPECT_EQ(State(pc_->altAnimation.get().address, SlotText(kPcAltClip)).plays, 1);
}

TEST_F(PlayerCharacterTest, OnRespawnSchedulesTheRespawnAfterItsDelay) {
  Start();
  // Both states are set beforehand so that their clearing is visible. OnRespawn clears them at
  // once, while the respawn itself waits for the timer checked below.
  pc_->hasContact = true;
  flag_->Displaced = true;
  script().Call(fn::PlayerCharacter_OnRespawn, pc_);
  EXPECT_FALSE(pc_->hasContact);
  EXPECT_FALSE(flag_->Displaced);
  EXPECT_EQ(TimerCount(), 1);
  EXPECT_EQ(LastTimerDelay(), Slotf(kPcRespawnStepDelay));
}

TEST_F(PlayerCharacterTest, ARespawnWhoseEffectCopyIsNoGameObjectStillSchedulesItsFollowUp) {
  Start();
  // A scale other than the restored one is set, so the first pass shows that the scale is put back
  // even when the effect copy turns out not to be a game object.
  player_->transform->local_scale = {2, 2, 2};
  // The effect source is a component: its copy is a component, not a game object. A source
  // object without settings comes after it.
  engine::GameObject* holder = MakeObject("EffectHolder", false);
  const uint32_t component_source = AddBehaviour(holder, "Tests.EffectSettings");
  engine::GameObject* bare = MakeObject("BareEffect", false);
  // Neither source is the ordinary one, a game object with settings. In both cases the follow-up
  // timer must still be added, since without it the character would not get through the rest of
  // its respawn.
  for (const uint32_t source : {component_source, bare->wrapper}) {
    SCOPED_TRACE(source);
    const int timers = TimerCount();
    pc_->effectObjectB = gref<Object>(source);
    script().Call(fn::PlayerCharacter_RespawnPlayer, pc_);
    EXPECT_EQ(TimerCount(), timers + 1);
    EXPECT_EQ(LastTimerDelay(), Slotf(kPcEffectRespawnDelay));
    // The delay alone would not tell which step comes next, so the method of the timer's action is
    // compared as well.
    EXPECT_EQ(LastTimerMethod(), Slot(kPcPostRespawnMethod));
    EXPECT_EQ(player_->transform->local_scale.x, Slotf(kPcRestoreScale));
  }
  ASSERT_EQ(instantiated_at_.size(), 2u);
  EXPECT_EQ(instantiated_at_[0].second.x, 3.0f);  // at the respawn point
  // The copy with a game object is switched on.
  EXPECT_TRUE(eng().scene().FindGameObject(instantiated_at_[1].first)->active_self);
}

// Covers the return to play. The base set-up runs Start, the mode table gets values that can be
// told apart, and the controller gets a hop animation for the reset clip.
class PlayerReEnableTest : public PlayerCharacterTest {
 protected:
  void SetUp() override {
    PlayerCharacterTest::SetUp();
    if (HasFatalFailure()) return;
    Start();
    // The five elements become 11 to 15, so the lives found afterwards name the index that was
    // read: 13 can have come from element 2 and from no other.
    for (uint32_t i = 0; i < 5; ++i) pc_->modeValues->set(i, 11 + static_cast<int32_t>(i));
    hop_ = AddBehaviour(model_, "Tests.Animation");
    pic_->hopAnimation = gref<Object>(hop_);
  }
  // Each value here differs from what a successful ReEnable leaves. The same state therefore
  // serves both kinds of case: changed after a success, untouched after a failed read.
  void SetDownState() {
    pc_->livesLeft = -7;
    pc_->dying = true;
    pc_->outOfPlay = true;
    pc_->hasContact = true;
  }
  uint32_t hop_ = 0;
};

TEST_F(PlayerReEnableTest, TheLivesComeFromTheTableIndexOrElementZeroInModeSix) {
  struct Case {
    int32_t mode;
    int32_t table_index;
    int32_t lives;  // 0: the index is outside the table
  };
  // Mode 6 reads element 0 and ignores the index, so even -1 and 9 give 11 there. In the other
  // modes the index is used as it is: 2 gives 13 and 4 gives 15, while 5, -1 and 100 are outside
  // the five elements and raise.
  const Case cases[] = {{6, 3, 11}, {6, -1, 11}, {6, 9, 11}, {1, 0, 11}, {1, 2, 13},
                        {4, 4, 15}, {1, 5, 0},   {1, -1, 0}, {2, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.table_index);
    SetMode(c.mode);
    Manager()->sceneTableIndex = c.table_index;
    SetDownState();
    if (c.lives == 0) {
      // Nothing changes before the failed read.
      EXPECT_EQ(RaisedKind([&] { script().Call(fn::PlayerCharacter_ReEnable, pc_); }),
                ExceptionKind::kIndexOutOfRange);
      EXPECT_EQ(pc_->livesLeft.get(), -7);
      EXPECT_TRUE(pc_->dying);
      EXPECT_TRUE(pc_->outOfPlay);
      EXPECT_TRUE(pc_->hasContact);
      continue;
    }
    script().Call(fn::PlayerCharacter_ReEnable, pc_);
    EXPECT_EQ(pc_->livesLeft.get(), c.lives);
    EXPECT_FALSE(pc_->dying);
    EXPECT_FALSE(pc_->outOfPlay);
    EXPECT_FALSE(pc_->hasContact);
  }
}

TEST_F(PlayerReEnableTest, ReEnableAfterRespawnAnimGivesThePlayableLookBack) {
  engine::GameObject* holder = Child("BodyHolder");
  engine::GameObject* body = Child("BodyModel", holder);
  pc_->bodyAnimation = gref<Object>(AddBehaviour(body, "Tests.Animation"));
  engine::GameObject* alt = Child("AltModel", holder);
  pc_->altAnimation = gref<Object>(AddBehaviour(alt, "Tests.Animation"));
  engine::Renderer* model_renderer = nullptr;
  for (engine::Component* c : model_->components) {
    if (auto* r = dynamic_cast<engine::Renderer*>(c)) model_renderer = r;
  }
  ASSERT_TRUE(model_renderer);

  // RespawnAnim first puts the character into its hidden state, with the controller disabled, the
  // model not drawn and the body shown. ReEnable can then be seen to undo each of these.
  script().Call(fn::PlayerCharacter_RespawnAnim, pc_);
  EXPECT_FALSE(eng().scene().FindAs<engine::ScriptBehaviour>(pic_.address)->enabled);
  EXPECT_FALSE(model_renderer->enabled);
  EXPECT_TRUE(body->active_self);

  // An odd value that neither operation sets, so the checks tell whether ReEnable wrote the speed
  // or left it alone.
  pc_->fadeValue = 5.0f;
  script().Call(fn::PlayerCharacter_ReEnable, pc_);
  EXPECT_TRUE(eng().scene().FindAs<engine::ScriptBehaviour>(pic_.address)->enabled);
  EXPECT_TRUE(model_renderer->enabled);
  EXPECT_FALSE(body->active_self);
  EXPECT_FALSE(alt->active_self);
  EXPECT_EQ(pc_->fadeValue.get(), Slotf(kPcReEnableBodySpeed));  // the body object was shown
  EXPECT_EQ(State(hop_, SlotText(kPcResetClip)).plays, 1);

  // With the body object hidden already, its speed stays.
  pc_->fadeValue = 5.0f;
  // The first ReEnable has hidden the body, so this one finds nothing to hide and must not write
  // the speed. The write depends on the body being shown, not on an animation being present.
  script().Call(fn::PlayerCharacter_ReEnable, pc_);
  EXPECT_EQ(pc_->fadeValue.get(), 5.0f);
}

// --- Board row, flags, held action ---

// The character counts the board's rows as the board and the computer players do: its first
// row (z = -6) is row 0, its last (z = 6) row 12, the last of the rule flags.
TEST_F(PlayerCharacterTest, BoardRowsRunFromTheBoardsFirstRowToItsLast) {
  UseNoteStrategy();
  const float first_row_z = SlotFloatValue(kBbOriginZ);
  const float ai_first_row_z = SlotFloatValue(kAiRowOrigin);
  // The character works out rows from its own offset and bias, while the board and the computer
  // players use these origins. If the origins differed, a row number would mean different places
  // to different parts of the program.
  EXPECT_EQ(first_row_z, ai_first_row_z);
  // Each step of 1 in z is one row. With the first row at z -6, a character at z 2 is in row 8.
  for (int32_t row = 0; row < kPcRuleFlagCount; ++row) {
    SCOPED_TRACE(row);
    eng().scene().SetWorldPosition(player_->transform,
                                   {0, 0, first_row_z + static_cast<float>(row)});
    script().Call(fn::PlayerCharacter_UpdateBoardRow, pc_);
    EXPECT_EQ(pc_->boardRow.get(), row);
    // The cast turns a negative row into a very large number, so this one comparison rejects rows
    // below 0 as well as rows past the end of the flags.
    EXPECT_LT(static_cast<uint32_t>(pc_->boardRow.get()), pc_->ruleFlags->length());
  }
}

TEST_F(PlayerCharacterTest, BoardRowTruncatesTowardZeroAndSaturates) {
  UseNoteStrategy();
  // The row is the whole part of z plus these two values. The cases subtract the sum from the
  // wanted result, so their first number is what is left before truncation.
  const float offset = Slotf(kPcRowOffset) + Slotf(kPcRowBias);
  struct Case {
    float z;
    int32_t row;
  };
  // 2.9 gives 2, and -0.5 gives 0 where rounding down would give -1; likewise -1.5 gives -1. A z
  // of 4e9 is beyond the largest 32-bit value, 2147483647, so the row stops at that limit, and
  // -4e9 stops at the smallest one.
  const Case cases[] = {
      {2.9f - offset, 2},
      {-0.5f - offset, 0},
      {-1.5f - offset, -1},
      {4e9f, std::numeric_limits<int32_t>::max()},
      {-4e9f, std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    eng().scene().SetWorldPosition(player_->transform, {0, 0, c.z});
    script().Call(fn::PlayerCharacter_UpdateBoardRow, pc_);
    EXPECT_EQ(pc_->boardRow.get(), c.row);
  }
  // The strategy hears of each of the five updates, also when the row is negative or has run into
  // a limit, so a strategy cannot take the row as a ready array index.
  EXPECT_EQ(strategy_calls_.size(), 5u);
  EXPECT_EQ(strategy_calls_.back(), "HandleRowReached");
}

// The model reset removes the highlight pulse the central manager added to the player and has
// the manager rebuild the colours: by the alternative rule in scenes 5 and 6.
TEST_F(PlayerCharacterTest, ResetModelRemovesTheHighlightAndRebuildsTheColours) {
  std::vector<std::string> rebuilt;
  // The two stubs note the call together with the slot, which shows both which colour rule was
  // chosen and that it was asked for the character's own playerIndex.
  script().BindStub(stub::CentralManager_RestorePlayerColours, [&](uint32_t, int32_t slot) {
    rebuilt.push_back("restore:" + std::to_string(slot));
  });
  script().BindStub(stub::CentralManager_ApplyPlayerColour, [&](uint32_t, int32_t slot) {
    rebuilt.push_back("apply:" + std::to_string(slot));
  });
  // Counts just the pulses that are not already marked for destruction. The reset marks the
  // component and the test runs no frame, so the object may still be in the list.
  const auto pulses = [&] {
    int n = 0;
    for (engine::Component* c : player_->components) {
      auto* b = dynamic_cast<engine::ScriptBehaviour*>(c);
      if (b && managed::ClassOf(b->wrapper) == Slot(kClassMaterialColourPulse) &&
          !b->destroy_pending) {
        ++n;
      }
    }
    return n;
  };
  pc_->playerIndex = 2;
  AddBehaviour(player_, "MaterialColourPulse");
  // Makes sure the highlight is really there first; otherwise the 0 after the reset would prove
  // nothing.
  ASSERT_EQ(pulses(), 1);
  script().Call(fn::PlayerCharacter_ResetModel, pc_);
  EXPECT_EQ(pulses(), 0);
  script().Call(fn::CentralManager_SetSceneIndex, Manager(), 5);
  script().Call(fn::PlayerCharacter_ResetModel, pc_);  // no highlight left: only the colours
  EXPECT_EQ(rebuilt, (std::vector<std::string>{"restore:2", "apply:2"}));
}

TEST_F(PlayerCharacterTest, ClearFlagsClearsEveryRuleFlag) {
  // Two flags that are not neighbours are set, so a loop that stopped at the first set flag would
  // be noticed by the check over all 13.
  pc_->ruleFlags->set(3, true);
  pc_->ruleFlags->set(7, true);
  script().Call(fn::PlayerCharacter_ClearFlags, pc_);
  for (uint32_t i = 0; i < 13; ++i) EXPECT_FALSE(pc_->ruleFlags->at(i));
}

TEST_F(PlayerCharacterTest, SetActionArmsTheActionOfItsKind) {
  for (const char* name : {"Indicators/First", "Indicators/Second", "Indicators/Third"}) {
    engine::GameObject* prefab = MakeObject(name, false);
    eng().scenes().RegisterResource(name, prefab->wrapper);
  }
  struct Case {
    int32_t kind;
    int32_t action;  // -1: unchanged
  };
  // Kinds 1 and 2 are crossed: kind 1 arms action 2 and kind 2 arms action 1. A kind outside 0 to
  // 2 leaves the pending action as it was.
  const Case cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, -1}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // 7 is no action of this character, so finding it afterwards shows that the field was not
    // written.
    pc_->pendingAction = 7;
    // The indicator of the previous call has to be remembered here, because SetAction replaces the
    // field. It must be marked for destruction even when the new kind is 3, which arms nothing.
    const uint32_t before = pc_->spawnedEffect.get().address;
    script().Call(fn::PlayerCharacter_SetAction, pc_, c.kind);
    if (before) {
      EXPECT_TRUE(eng().scene().Find(before)->destroy_pending);
    }
    if (c.action < 0) {
      EXPECT_EQ(pc_->pendingAction.get(), 7);
      continue;
    }
    EXPECT_EQ(pc_->pendingAction.get(), c.action);
    EXPECT_TRUE(script().Call<bool>(fn::PlayerCharacter_NeedsTarget, pc_));
    engine::GameObject* indicator = eng().scene().FindGameObject(pc_->spawnedEffect.get().address);
    ASSERT_TRUE(indicator);
    // The indicator hangs under the player, so it moves along with the character until it is
    // replaced.
    EXPECT_EQ(indicator->transform->parent, player_->transform);
  }
}

TEST_F(PlayerCharacterTest, UseActionFiresThePendingActionThenClearsIt) {
  Start();
  // Written after Start, which takes the index from the controller. Slot 1 cannot get the solo
  // award, so the award list has to stay empty below.
  pc_->playerIndex = 1;
  std::vector<int> fired;
  const uint32_t method = script().AddTypedDouble<void(uint32_t)>([&](uint32_t) { fired.push_back(2); });
  // The callback goes into element 2 and the pending action is 2, so the recorded call shows that
  // the pending number is used directly as the index.
  pc_->actions->set(2, managed::NewDelegate(Slot(kClassCallback), pc_.address, method));
  pc_->pendingAction = 2;
  script().Call(fn::PlayerCharacter_UseAction, pc_);
  EXPECT_EQ(fired, std::vector<int>{2});
  ASSERT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(sounds_[0].first, 10);  // action 2 plays sound 8 + 2
  EXPECT_EQ(pc_->pendingAction.get(), -1);  // the action's finish cleared it
  EXPECT_FALSE(script().Call<bool>(fn::PlayerCharacter_NeedsTarget, pc_));
  EXPECT_TRUE(awards_.empty());
  // Nothing pending: nothing runs.
  script().Call(fn::PlayerCharacter_UseAction, pc_);
  EXPECT_EQ(fired.size(), 1u);
}

// The solo award: only player slot 0 grants it, and only when exactly one of the match's
// players is human; it is granted before the action's sound.
TEST_F(PlayerCharacterTest, UseActionGrantsTheSoloAwardToSlotZeroWithOneHuman) {
  struct Case {
    int32_t slot, players, computers;
    bool award;
  };
  // The number of humans is players minus computers. 4 and 3 leave one, and so do 1 and 0, so slot
  // 0 gets the award. 4 and 2 leave two, 4 and 0 leave four, and 2 and 2 leave none. In the fifth
  // case there is one human, but the user is slot 1.
  const Case cases[] = {
      {0, 4, 3, true}, {0, 4, 2, false}, {0, 4, 0, false}, {0, 1, 0, true},
      {1, 4, 3, false}, {0, 2, 2, false},
  };
  Start();
  const uint32_t method = script().AddTypedDouble<void(uint32_t)>([](uint32_t) {});
  pc_->actions->set(0, managed::NewDelegate(Slot(kClassCallback), pc_.address, method));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.players << " " << c.computers);
    awards_.clear();
    sounds_.clear();
    pc_->playerIndex = c.slot;
    Manager()->playerCount = c.players;
    Manager()->computerPlayerCount = c.computers;
    // Using an action clears it, so it has to be armed again for each case or just the first one
    // would run anything.
    pc_->pendingAction = 0;
    script().Call(fn::PlayerCharacter_UseAction, pc_);
    EXPECT_EQ(awards_, c.award ? std::vector<int32_t>{4} : std::vector<int32_t>{});
    // The sound is checked in each case to show that a refused award does not hold back the action
    // itself.
    EXPECT_EQ(sounds_.size(), 1u);
  }
}

// SetDerez: every material of the model's renderers that has the body colour gets the player's
// colour (the others keep theirs), and the body animation becomes the model's animation
// component, or null without one; a second call changes nothing more, a null model nothing.
TEST_F(PlayerCharacterTest, SetDerezColoursTheBodyMaterialsAndTakesTheModelsAnimation) {
  struct Case {
    const char* name;
    int renderers;      // each with a coloured material, then one without the colour
    bool animation;     // the model carries an animation component
    int calls;
  };
  const Case cases[] = {
      {"no renderers, no animation", 0, false, 1},
      {"no renderers, an animation", 0, true, 1},
      {"one renderer", 1, false, 1},
      {"two renderers in the model's tree, twice", 2, true, 2},
  };
  pc_->playerIndex = 2;
  const Colour colour = script().Call<Colour>(fn::CentralManager_GetPlayerColour, Manager(), 2);
  // A start colour for the body materials, compared afterwards in all four channels with the
  // colour the manager gives for slot 2.
  const engine::Color plain{0.25f, 0.5f, 0.75f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* model = MakeObject("DerezModel");
    std::vector<engine::Renderer*> renderers;
    for (int i = 0; i < c.renderers; ++i) {
      engine::GameObject* part = MakeObject("Part");
      eng().scene().SetParent(part->transform, model->transform);
      // The first renderer sits on the model itself and the second on a child object, so the
      // colouring has to cover the root as well as what lies below it.
      engine::Renderer* r = AddRenderer(i == 0 ? model : part);
      r->materials[0]->colors["_Color"] = plain;
      engine::Material* other = eng().render().CreateMaterial("NoColour");
      other->colors.clear();
      other->floats["_Glow"] = 1.0f;
      r->materials.push_back(other);
      renderers.push_back(r);
    }
    const uint32_t animation = c.animation ? AddBehaviour(model, "Tests.Animation") : 0;
    // A made-up address that is no live object. It must be replaced in each case, even by null
    // when the model has no animation, so a stale reference cannot survive the change of model.
    pc_->bodyAnimation = gref<Object>(0xABCDu);
    for (int i = 0; i < c.calls; ++i) {
      script().Call(fn::PlayerCharacter_SetDerez, pc_, gref<Object>(model->wrapper));
    }
    EXPECT_EQ(pc_->bodyAnimation.get().address, animation);
    for (engine::Renderer* r : renderers) {
      const engine::Color got = r->materials[0]->colors["_Color"];
      EXPECT_EQ(got.r, colour.r.get());
      EXPECT_EQ(got.g, colour.g.get());
      EXPECT_EQ(got.b, colour.b.get());
      EXPECT_EQ(got.a, colour.a.get());
      // The look-up uses count, because reading with the index operator would create the missing
      // entry. It shows that SetDerez did not add a colour to a material that had none.
      EXPECT_EQ(r->materials[1]->colors.count("_Color"), 0u);
    }
  }
  // The made-up address is set again so that the last check can show that a null model raises
  // before the field is written.
  pc_->bodyAnimation = gref<Object>(0xABCDu);
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::PlayerCharacter_SetDerez, pc_, gref<Object>()); }),
            ExceptionKind::kNullReference);
  EXPECT_EQ(pc_->bodyAnimation.get().address, 0xABCDu);
}

// The announcement family: which members spawn their effect (and set its value), which manager
// operation each calls for every other slot (or once for its own), and which schedule their
// action on a timer object of their own.
TEST_F(PlayerCharacterTest, TheAnnouncementsSpawnTellTheManagerAndScheduleAsEachMemberDoes) {
  std::vector<std::string> notes;
  std::vector<std::string> spawned;
  script().BindStub(stub::CentralManager_MarkPlayer,
                    [&](uint32_t, int32_t slot) { notes.push_back("Mark" + std::to_string(slot)); });
  script().BindStub(stub::CentralManager_UnmarkPlayer, [&](uint32_t, int32_t slot) {
    notes.push_back("Unmark" + std::to_string(slot));
  });
  script().BindStub(stub::CentralManager_ReversePlayerControls, [&](uint32_t, int32_t slot) {
    notes.push_back("Reverse" + std::to_string(slot));
  });
  script().BindStub(stub::CentralManager_SetFocusPlayer, [&](uint32_t, int32_t slot) {
    notes.push_back("Focus" + std::to_string(slot));
  });
  std::vector<uint32_t> effects;
  // Stands in for the spawning table. It notes the requested name and returns an object with
  // effect settings, because the members write a value into that component after spawning.
  script().BindStub(stub::NamedLookupTable_SpawnAt,
                    [&](uint32_t, uint32_t name, Vector3, Quaternion) -> uint32_t {
                      spawned.push_back(script().ReadString(name));
                      engine::GameObject* effect = MakeObject("Effect");
                      effects.push_back(AddBehaviour(effect, "Tests.EffectSettings"));
                      return effect->wrapper;
                    });
  struct Member {
    const char* name;
    script::Fn<void(gref<PlayerCharacter>)> run;
    uint32_t effect_name;  // 0: no effect
    const char* op;
    bool own_slot, timer;
  };
  // Two of the six spawn nothing and just tell the other slots. AnnounceEffect is the one that
  // tells the manager about its own slot, and the first two alone add a timer object.
  const Member members[] = {
      {"BroadcastEffect", fn::PlayerCharacter_BroadcastEffect, kPcBroadcastName, "Mark", false, true},
      {"BroadcastEffectB", fn::PlayerCharacter_BroadcastEffectB, kPcBroadcastBName, "Mark", false,
       true},
      {"BroadcastEffectC", fn::PlayerCharacter_BroadcastEffectC, kPcBroadcastCName, "Reverse",
       false, false},
      {"AnnounceEffect", fn::PlayerCharacter_AnnounceEffect, kPcAnnounceName, "Focus", true, false},
      {"SignalOtherPlayers", fn::PlayerCharacter_SignalOtherPlayers, 0, "Unmark", false, false},
      {"NotifyOtherPlayers", fn::PlayerCharacter_NotifyOtherPlayers, 0, "Mark", false, false},
  };
  struct Count {
    int32_t players, index;
    std::vector<int32_t> others;
  };
  // The slots run from 0 to the player count, leaving out the character's own. With 4 players and
  // index 2 they are 0, 1 and 3. Index 5 with 3 players leaves out nothing, so all three are told,
  // and counts of 1 and 0 tell nobody.
  const Count counts[] = {{4, 0, {1, 2, 3}}, {4, 2, {0, 1, 3}}, {1, 0, {}}, {3, 5, {0, 1, 2}},
                          {0, 0, {}}};
  for (const Member& m : members) {
    for (const Count& c : counts) {
      SCOPED_TRACE(testing::Message() << m.name << " " << c.players << " " << c.index);
      notes.clear();
      spawned.clear();
      effects.clear();
      delayed_destroys_.clear();
      Manager()->playerCount = c.players;
      pc_->playerIndex = c.index;
      script().Call(m.run, pc_);
      std::vector<std::string> expected;
      // The own-slot call does not depend on the player count, so it is expected once even when
      // there are no players at all.
      if (m.own_slot) {
        expected.push_back(m.op + std::to_string(c.index));
      } else {
        for (int32_t slot : c.others) expected.push_back(m.op + std::to_string(slot));
      }
      EXPECT_EQ(notes, expected);
      if (m.effect_name) {
        ASSERT_EQ(spawned, std::vector<std::string>{SlotText(m.effect_name)});
        EXPECT_EQ(gref<EffectSettings>(effects[0])->value.get(), 1.0f);
      } else {
        EXPECT_TRUE(spawned.empty());
      }
      // The delayed destruction recorded here is the trace of the separate timer object. Members
      // without a timer must leave the list empty.
      EXPECT_EQ(delayed_destroys_.size(), m.timer ? 1u : 0u);
    }
  }
}

// The manager's notice passes unless its flag 0x80 is set; a named copy is spawned where the
// character is at each call (earlier copies stay); a snap places the character at the target.
TEST_F(PlayerCharacterTest, NoticesCopiesAtTheCharacterAndSnaps) {
  int notices = 0;
  script().BindStub(stub::CentralManager_EndGame, [&](uint32_t) { ++notices; });
  for (const bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    notices = 0;
    if (flag) {
      script().Call(fn::CentralManager_SetFlag, Manager(), kPcNoticeFlag);
    } else {
      script().Call(fn::CentralManager_ClearFlag, Manager(), kPcNoticeFlag);
    }
    script().Call(fn::PlayerCharacter_NotifyManager, pc_);
    EXPECT_EQ(notices, flag ? 0 : 1);
  }

  std::vector<engine::GameObject*> copies;
  // The stub places its copy nowhere in particular. The positions checked below must therefore
  // have been set by the character after the spawn.
  script().BindStub(stub::NamedLookupTable_Spawn, [&](uint32_t, uint32_t name) -> uint32_t {
    EXPECT_EQ(script().ReadString(name), SlotText(kPcSpawnAtSelfName));
    copies.push_back(MakeObject("Copy"));
    return copies.back()->wrapper;
  });
  eng().scene().SetWorldPosition(player_->transform, {1, 2, 3});
  script().Call(fn::PlayerCharacter_SpawnNamedObjectAtSelf, pc_);
  eng().scene().SetWorldPosition(player_->transform, {4, 5, 6});
  script().Call(fn::PlayerCharacter_SpawnNamedObjectAtSelf, pc_);
  ASSERT_EQ(copies.size(), 2u);
  // The first copy is still at x 1 after the second call has put its own at z 6, so a later spawn
  // neither moves nor reuses an earlier copy.
  EXPECT_EQ(eng().scene().WorldPosition(copies[0]->transform).x, 1.0f);
  EXPECT_EQ(eng().scene().WorldPosition(copies[1]->transform).z, 6.0f);

  engine::GameObject* target = MakeObject("SnapTarget");
  eng().scene().SetWorldPosition(target->transform, {-4, 0, 9});
  script().Call(fn::PlayerCharacter_SnapToObject, pc_, gref<Object>(target->wrapper));
  const engine::Vec3 p = eng().scene().WorldPosition(player_->transform);
  EXPECT_EQ(p.x, -4.0f);
  EXPECT_EQ(p.z, 9.0f);
}

// The animated death: the controller and the model's renderers off, then the follow-up after the
// default delay, the body clip's length, or the death effect's delay when there is an effect.
TEST_F(PlayerCharacterTest, PlayDeathSequenceTakesTheDelayOfWhatTheCharacterHas) {
  struct Case {
    const char* name;
    bool body, effect;
    float delay;
  };
  Start();
  // When both are there, the effect's delay is used and not the clip's 1.25. This is the opposite
  // of the respawn, where the body animation comes before the effect.
  const Case cases[] = {
      {"neither: the default delay", false, false, Slotf(kPcDefaultDeathDelay)},
      {"the body: its clip's length", true, false, 1.25f},
      {"the body and the effect: the effect's delay", true, true, Slotf(kPcDeathEffectDelay)},
      {"the effect alone", false, true, Slotf(kPcDeathEffectDelay)},
  };
  engine::GameObject* holder = Child("DeathBodyHolder");
  engine::GameObject* body = Child("DeathBody", holder);
  const uint32_t animation = AddBehaviour(body, "Tests.Animation");
  State(animation, SlotText(kPcBodyClip)).length = 1.25f;
  engine::GameObject* effect = MakeObject("DeathEffect", false);
  AddBehaviour(effect, "Tests.EffectSettings");
  engine::Renderer* shown = RendererOf(
      eng().scene().GetComponent(model_, Slot(kClassRenderer))->wrapper);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These four lines undo what the previous case changed, so that the dying mark, the hidden
    // model and the shown holder are each the work of this call.
    pc_->dying = false;
    pc_->bodyAnimation = gref<Object>(c.body ? animation : 0u);
    pc_->effectObjectA = gref<Object>(c.effect ? effect->wrapper : 0u);
    holder->active_self = false;
    shown->enabled = true;
    const int timers = TimerCount();
    script().Call(fn::PlayerCharacter_PlayDeathSequence, pc_);
    EXPECT_TRUE(pc_->dying);
    EXPECT_FALSE(shown->enabled) << "the model is hidden";
    EXPECT_EQ(TimerCount(), timers + 1);
    EXPECT_EQ(LastTimerDelay(), c.delay);
    // The holder is shown whenever there is a body, even if the effect decides the delay. With the
    // effect alone it stays hidden.
    EXPECT_EQ(holder->active_self, c.body) << "the body's parent is shown";
  }
}

// The model reset rebuilds the colours by the alternative rule in scene 5 and 6 only.
TEST_F(PlayerCharacterTest, ResetModelTakesTheAlternativeRuleInScenesFiveAndSix) {
  std::vector<std::string> rebuilt;
  script().BindStub(stub::CentralManager_RestorePlayerColours,
                    [&](uint32_t, int32_t) { rebuilt.push_back("restore"); });
  script().BindStub(stub::CentralManager_ApplyPlayerColour,
                    [&](uint32_t, int32_t) { rebuilt.push_back("apply"); });
  // 4 and 7 are the direct neighbours of the two special scenes, and 15 lies far above them, so a
  // rule such as from 5 upwards would fail here.
  for (const int32_t scene : {0, 4, 5, 6, 7, 15}) {
    SCOPED_TRACE(scene);
    rebuilt.clear();
    script().Call(fn::CentralManager_SetSceneIndex, Manager(), scene);
    script().Call(fn::PlayerCharacter_ResetModel, pc_);
    EXPECT_EQ(rebuilt, std::vector<std::string>{scene == 5 || scene == 6 ? "apply" : "restore"});
  }
}

// Each growth adds the scale step once more.
TEST_F(PlayerCharacterTest, GrowScaleAddsTheStepEachTime) {
  player_->transform->local_scale = {1, 1, 1};
  script().Call(fn::PlayerCharacter_GrowScale, pc_);
  script().Call(fn::PlayerCharacter_GrowScale, pc_);
  // Each growth is added in double and narrowed to float before the next one, so the expected
  // value is worked out in the same two steps. Adding both at once could round differently and
  // fail the exact comparison.
  const float once = static_cast<float>(1.0 + double(Slotf(kPcScaleStep)));
  const float twice = static_cast<float>(double(once) + double(Slotf(kPcScaleStep)));
  EXPECT_EQ(player_->transform->local_scale.x, twice);
  EXPECT_EQ(player_->transform->local_scale.y, twice);
}

// The rewind reset: the character's timers cancelled, the controller's start-up values back, the
// body clip rewound and the animation objects hidden in every case; only an active character
// tells its strategy, stops its state and plays the body clip again.
TEST_F(PlayerCharacterTest, ResetAndRewindTellsStopsAndReplaysOnlyAnActiveCharacter) {
  Start();
  // Has to come after Start, which would otherwise put the mode's own strategy in place of the
  // recording one.
  UseNoteStrategy();
  engine::GameObject* body = Child("RewindBody");
  const uint32_t animation = AddBehaviour(body, "Tests.Animation");
  pc_->bodyAnimation = gref<Object>(animation);
  engine::GameObject* alt = Child("RewindAlt");
  pc_->altAnimation = gref<Object>(AddBehaviour(alt, "Tests.Animation"));
  auto* behaviour = eng().scene().FindAs<engine::ScriptBehaviour>(pc_.address);
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    strategy_calls_.clear();
    player_->active_self = active;
    // These lines disturb everything the reset should put back. They run again in each pass,
    // because the pass before has already reset the values.
    alt->active_self = true;
    flag_->Displaced = true;
    pc_->fadeValue = 7.0f;
    pic_->hopRate = 9.0f;
    // A call due in 5 seconds gives the reset something to cancel. No frame runs in between, so it
    // cannot have fired by itself.
    eng().scripts().Invoke(behaviour, "StrategyTick", 5.0f);
    const int plays = State(animation, SlotText(kPcBodyClip)).plays;
    script().Call(fn::PlayerCharacter_ResetAndRewind, pc_);
    EXPECT_FALSE(eng().scripts().IsInvoking(behaviour, {})) << "the timers halt";
    EXPECT_EQ(pic_->hopRate.get(), pc_->hopTiming.get());
    EXPECT_EQ(pc_->fadeValue.get(), Slotf(kPcRewindSpeed));
    EXPECT_FALSE(body->active_self) << "the body is hidden again";
    EXPECT_FALSE(alt->active_self);
    EXPECT_EQ(strategy_calls_,
              active ? std::vector<std::string>{"HandleRestart"} : std::vector<std::string>{});
    EXPECT_EQ(bool(flag_->Displaced), !active) << "StopState runs only on an active character";
    EXPECT_EQ(State(animation, SlotText(kPcBodyClip)).plays, plays + (active ? 1 : 0));
  }
  player_->active_self = false;
}

// The three returns to play show the hop visual through the reset clip when the controller has a
// hop animation.
TEST_F(PlayerCharacterTest, TheReturnsToPlayPlayTheResetClipOnTheHopAnimation) {
  Start();
  engine::GameObject* hop = Child("HopAnimation");
  const uint32_t animation = AddBehaviour(hop, "Tests.Animation");
  pic_->hopAnimation = gref<Object>(animation);
  // One count serves all three methods, since they play the clip on the same animation. It must be
  // 1 after the first, 2 after the second and 3 after the third, so each plays the clip exactly
  // once.
  int plays = 0;
  for (const auto& [name, method] :
       std::vector<std::pair<const char*, script::Fn<void(gref<PlayerCharacter>)>>>{
           {"InstantRespawn", fn::PlayerCharacter_InstantRespawn},
           {"ReEnable", fn::PlayerCharacter_ReEnable},
           {"ResetPosition", fn::PlayerCharacter_ResetPosition}}) {
    SCOPED_TRACE(name);
    script().Call(method, pc_);
    EXPECT_EQ(State(animation, SlotText(kPcResetClip)).plays, ++plays);
  }
}

// --- Markers and spotlight ---

class PlayerMarkerTest : public PlayerCharacterTest {
 protected:
  void SetUp() override {
    PlayerCharacterTest::SetUp();
    if (HasFatalFailure()) return;
    helper_ = gref<TrackerHelper>(AddBehaviour(player_, "TrackerHelper"));
    engine::GameObject* second = MakeObject("SecondTarget");
    helper_->Waypoints = gref<ArrayOf<gref<Object>>>(script().NewReferenceArray(
        "UnityEngine.Transform", {pivot_->transform->wrapper, second->transform->wrapper}));
    second_ = second;
  }
  // A marker prefab of the name, with a tracker.
  void MarkerPrefab(const std::string& name) {
    engine::GameObject* prefab = MakeObject(name, false);
    AddBehaviour(prefab, "Tests.TrackerC");
    eng().scenes().RegisterResource(name, prefab->wrapper);
  }
  gref<TrackerHelper> helper_;
  engine::GameObject* second_ = nullptr;
};

TEST_F(PlayerMarkerTest, ThePlayerNumberMarkerCarriesTheNumberFromOne) {
  for (int32_t index : {0, 3}) {
    SCOPED_TRACE(index);
    // The index counts from 0 and the marker names from 1: index 0 needs the prefab ending in 1,
    // and index 3 the one ending in 4.
    const std::string name = SlotText(kPcNumberMarkerPrefix) + std::to_string(index + 1);
    MarkerPrefab(name);
    pc_->playerIndex = index;
    attached_.clear();
    script().Call(fn::PlayerCharacter_ShowPlayerNumberMarker, pc_);
    ASSERT_EQ(attached_.size(), 1u);
    // Each attached_ entry pairs the tracker with the helper it was attached to. The tracker
    // belongs to the copy and not to the prefab, which is why its parent can be the player.
    const gref<TrackerC> tracker(attached_[0].first);
    EXPECT_EQ(tracker->Helper.get().address, helper_.address);
    EXPECT_EQ(tracker->StartIndex.get(), 0);
    EXPECT_EQ(eng().scene().FindAs<engine::Component>(tracker.address)->game_object->transform->parent,
              player_->transform);
    EXPECT_EQ(helper_->Waypoints->at(0).address, player_->transform->wrapper);
  }
}

TEST_F(PlayerMarkerTest, TheModeMarkerFollowsTheStageValue) {
  MarkerPrefab(SlotText(kPcModeMarkerNames + 0));
  MarkerPrefab(SlotText(kPcModeMarkerNames + 1));
  engine::GameObject* fixed = MakeObject("Fixed", false);
  eng().scenes().RegisterResource(SlotText(kPcFixedObjectName), fixed->wrapper);
  struct Case {
    int32_t stage;
    uint32_t name_slot;
  };
  // Stages 2 and 4 take the first name, and the others tried here take the second. Stage 5, just
  // above 4, shows that the choice is not a simple limit.
  const Case cases[] = {{2, kPcModeMarkerNames}, {4, kPcModeMarkerNames}, {0, kPcModeMarkerNames + 1},
                        {5, kPcModeMarkerNames + 1}, {7, kPcModeMarkerNames + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    script().Call(fn::CentralManager_SetSceneIndex, Manager(), c.stage);
    attached_.clear();
    script().Call(fn::PlayerCharacter_ShowModeMarker, pc_);
    ASSERT_EQ(attached_.size(), 1u);
    // An instantiated copy has the prefab's name with (Clone) added, so the name shows both which
    // prefab was chosen and that a copy of it was attached.
    EXPECT_EQ(eng().scene().NameOf(eng().scene().FindGameObject(attached_[0].first)->wrapper),
              SlotText(c.name_slot) + "(Clone)");
  }
}

// --- The value pop-up ---

class PlayerPopupTest : public PlayerMarkerTest {
 protected:
  void SetUp() override {
    PlayerMarkerTest::SetUp();
    if (HasFatalFailure()) return;
    // The marker: a label, a tracker with a helper of its own, and a scale component.
    marker_ = MakeObject("Popup", false);
    marker_->transform->local_scale = {0.5f, 0.5f, 0.5f};
    eng().text().Add(marker_);
    const gref<TrackerC> tracker(AddBehaviour(marker_, "Tests.TrackerC"));
    const gref<TrackerHelper> helper(AddBehaviour(marker_, "TrackerHelper"));
    // The helper starts with one empty waypoint, so the target found there later must have been
    // written by the pop-up code.
    helper->Waypoints = gref<ArrayOf<gref<Object>>>(
        script().NewReferenceArray("UnityEngine.Transform", {0u}));
    tracker->Helper = helper;
    AddBehaviour(marker_, "Tests.PopupScaler");
    pc_->markerObject = gref<Object>(marker_->wrapper);
    target_ = MakeObject("Target");
  }
  // Looks the pop-up up through the character's link at each call. After a second pop-up it
  // therefore returns the newer one, and tests that need the first must keep its address.
  engine::GameObject* Popup() {
    return eng().scene().FindGameObject(pc_->linkedObject.get().address);
  }
  template <typename T>
  gref<T> PopupComponent(uint32_t class_slot) {
    // A missing component gives a null reference, so that the caller's ASSERT can report it.
    engine::Component* c = eng().scene().GetComponent(Popup(), Slot(class_slot));
    return gref<T>(c ? c->wrapper : 0u);
  }
  void Show(int32_t value, float duration) {
    script().Call(fn::PlayerCharacter_ShowValuePopup, pc_, gref<Object>(target_->wrapper), value,
                  duration);
  }
  engine::GameObject* marker_ = nullptr;
  engine::GameObject* target_ = nullptr;
};

TEST_F(PlayerPopupTest, ThePopupShowsTheValueAtItsFixedHeight) {
  struct Case {
    int32_t value;
    const char* text;
    engine::Vec3 at;
  };
  // The three positions have heights 0, 7 and -5, while the pop-up must be at one fixed height
  // each time. A height added to the character's own would fail in at least two of them. The
  // negative value checks that the sign is kept in the text.
  const Case cases[] = {{250, "250", {1, 0, 2}}, {-42, "-42", {-3, 7, 4}}, {0, "0", {0, -5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    eng().scene().SetWorldPosition(player_->transform, c.at);
    Show(c.value, 1.25f);
    ASSERT_TRUE(Popup());
    const engine::TextMesh* label = eng().text().TextOf(Popup());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, c.text);
    const engine::Vec3 p = eng().scene().WorldPosition(Popup()->transform);
    EXPECT_EQ(p.x, c.at.x);
    EXPECT_EQ(p.y, Slotf(kPcPopupHeight));  // not above the character: the same for everyone
    EXPECT_EQ(p.z, c.at.z);
    // The tracker's helper follows the target; the scaler grows from the copy's scale.
    const gref<TrackerC> tracker = PopupComponent<TrackerC>(kClassTrackerC);
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->Helper->Waypoints->at(0).address, target_->transform->wrapper);
    const gref<PopupScaler> scaler = PopupComponent<PopupScaler>(kClassPopupScaler);
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->startScale.get(), 0.5f);
    // The marker's scale is 0.5, so the scaler runs from 0.5 to 0.5 times the factor; a factor of
    // 2 would end at 1. Starting from the copy's scale keeps the growth in proportion when the
    // prefab's size is changed.
    EXPECT_EQ(scaler->targetScale.get(), static_cast<float>(0.5 * Slotf(kPcPopupScaleFactor)));
    ASSERT_FALSE(delayed_destroys_.empty());
    // The duration is used twice: the scaler component is removed after it, and a timer runs the
    // end method after it. Both have to agree, or the pop-up would go on growing after its end
    // step.
    EXPECT_EQ(delayed_destroys_.back(), std::make_pair(scaler.address, 1.25f));
    EXPECT_EQ(LastTimerDelay(), 1.25f);
    EXPECT_EQ(LastTimerMethod(), Slot(kPcPopupEndMethod));
  }
}

TEST_F(PlayerPopupTest, ASecondPopupReplacesTheLinkAndHasItsOwnEnd) {
  Show(1, 2.0f);
  const uint32_t first = pc_->linkedObject.get().address;
  Show(2, 3.0f);
  EXPECT_NE(pc_->linkedObject.get().address, first);
  EXPECT_TRUE(eng().scene().FindGameObject(first));  // the first is left as it is
  // Each pop-up keeps its own timer and its own delayed removal with its own duration. Showing a
  // second one does not cancel or lengthen the first.
  EXPECT_EQ(TimerCount(), 2);
  ASSERT_EQ(delayed_destroys_.size(), 2u);
  EXPECT_EQ(delayed_destroys_[0].second, 2.0f);
  EXPECT_EQ(delayed_destroys_[1].second, 3.0f);
}

TEST_F(PlayerPopupTest, TheEndTakesTheMarkersScaleAndAttachesTheOwnHelper) {
  Show(5, 1.0f);
  Popup()->transform->local_scale = {3, 3, 3};
  // The marker now has a scale that neither the pop-up's start (0.5) nor its present size (3)
  // shares. Finding 0.75 on the pop-up shows that the end reads the marker at that moment and not
  // a value kept from before.
  marker_->transform->local_scale = {0.75f, 0.75f, 0.75f};
  script().Call(fn::PlayerCharacter_LinkPopupTracker, pc_);
  EXPECT_EQ(Popup()->transform->local_scale.y, 0.75f);
  ASSERT_EQ(attached_.size(), 1u);
  EXPECT_EQ(attached_[0].first, PopupComponent<TrackerC>(kClassTrackerC).address);
  // The pop-up's tracker is attached to the character's helper here, no longer to the one it came
  // with, so from then on it follows the character's waypoints.
  EXPECT_EQ(attached_[0].second, helper_.address);

  // Without a helper on the character only the scale is copied.
  eng().scene().Destroy(helper_.address);
  // Destruction takes effect at the end of a frame, so one has to run before the character is
  // really without a helper.
  Step();
  Popup()->transform->local_scale = {3, 3, 3};
  script().Call(fn::PlayerCharacter_LinkPopupTracker, pc_);
  EXPECT_EQ(Popup()->transform->local_scale.y, 0.75f);
  EXPECT_EQ(attached_.size(), 1u);
}

TEST_F(PlayerMarkerTest, SpotlightBeginEndAndEndAgain) {
  MarkerPrefab(SlotText(kPcLifeMarkerName));
  const gref<GameScreenEffect7> effect(AddBehaviour(camera_object_, "GameScreenEffect7"));
  Start();
  pc_->livesLeft = 2;
  script().Call(fn::PlayerCharacter_BeginSpotlight, pc_);
  EXPECT_TRUE(effect->active);
  const uint32_t own = player_->transform->wrapper;
  // The rig's three targets are all the character's transform, which brings the camera onto it.
  // EndSpotlight has to undo all three: A and B become null, and C gets back the value that Start
  // saved.
  EXPECT_EQ(rig_->targetA.get().address, own);
  EXPECT_EQ(rig_->targetB.get().address, own);
  EXPECT_EQ(rig_->targetC.get(), own);
  EXPECT_EQ(pc_->savedCameraValue.get(), 0xC0FFEEu);
  EXPECT_EQ(rig_->settings->value.get(), Slotf(kPcRigSpotlightValue));
  // BeginSpotlight hands the character's tuningFloat to the manager as its time factor.
  EXPECT_EQ(Manager()->timeFactor.get(), pc_->tuningFloat.get());
  // The manager's one switch: the effect is on (and with it no-death mode) until the end.
  EXPECT_TRUE(script().Call<bool>(fn::CentralManager_GetSwitchA, Manager()));

  // Recording starts before the first end and runs through the second, so the count at the bottom
  // covers both calls.
  scripting::StartStubCallRecord();
  script().Call(fn::PlayerCharacter_EndSpotlight, pc_);
  EXPECT_FALSE(script().Call<bool>(fn::CentralManager_GetSwitchA, Manager()));
  EXPECT_EQ(pc_->livesLeft.get(), 1);
  EXPECT_EQ(attached_.size(), 1u);
  EXPECT_FALSE(effect->active);
  EXPECT_EQ(rig_->targetC.get(), 0xC0FFEEu);
  EXPECT_FALSE(rig_->targetA.get());
  EXPECT_FALSE(rig_->targetB.get());
  EXPECT_EQ(rig_->settings->value.get(), Slotf(kPcRigRestValue));
  // The life marker moves the helper's second waypoint to a fixed place; slot offset 0 is the x of
  // that place.
  EXPECT_EQ(eng().scene().WorldPosition(second_->transform).x,
            Slotf(kPcLifeMarkerTarget + 0));

  // A second end costs no further life and attaches no further marker.
  script().Call(fn::PlayerCharacter_EndSpotlight, pc_);
  EXPECT_EQ(pc_->livesLeft.get(), 1);
  EXPECT_EQ(attached_.size(), 1u);
  size_t resets = 0;
  for (const scripting::StubCall& c : scripting::StopStubCallRecord()) {
    // The comparison adds 1 for a matching symbol and 0 otherwise, so this counts the calls of
    // this one method.
    resets += c.symbol == "GameScreenEffect7::ResetHistory";
  }
  EXPECT_EQ(resets, 2u) << "each end resets the history";
}

// The spotlight in the frame loop with the main camera of the stand-in data (its trail effect
// from the prefab's fields): off, the camera's picture is copied; the real BeginSpotlight switches
// the effect on and the frames after keep a history at the screen's size, blended each frame and
// shown; the real EndSpotlight costs one life and resets it (the history gone at the frame's
// end, copies again), and a second end costs none.
TEST_F(PlayerMarkerTest, TheSpotlightDrivesTheMainCamerasTrailThroughTheFrameLoop) {
  MarkerPrefab(SlotText(kPcLifeMarkerName));
  camera_object_->tag = "Untagged";  // the prefab's camera, on the rig's arm, is the main camera
  const uint32_t prefab = eng().scenes().LoadResource("Effects/TrailCamera");
  ASSERT_NE(prefab, 0u) << eng().scenes().last_error().Text();
  engine::GameObject* camera =
      eng().scene().FindGameObject(eng().scene().Instantiate(prefab, &script().ctx()));
  ASSERT_NE(camera, nullptr);
  eng().scene().SetParent(camera->transform, camera_object_->transform->parent);  // on the rig
  const gref<GameScreenEffect7> effect(
      eng().scene().GetComponent(camera, Slot(kClassGameScreenEffect7))->wrapper);
  Start();
  pc_->livesLeft = 2;
  // Counts the blits drawn with the effect's own material, which tells a blended picture from a
  // plain copy. The test for 0 keeps blits without a material from matching while the effect has
  // none. The count stays at 1 after a second frame, so the log covers just the latest frame.
  const auto trail_blits = [this, effect] {
    size_t n = 0;
    for (const engine::DrawRecord& d : eng().render().draw_log().draws) {
      n += d.source == engine::DrawSource::kBlit &&
           d.material.material == effect->material.get().address && d.material.material != 0;
    }
    return n;
  };
  Step();
  ASSERT_TRUE(eng().scene().FindAs<engine::Behaviour>(effect.address)->enabled);
  EXPECT_EQ(effect->blend.get(), 0.4f) << "the prefab's value";
  EXPECT_EQ(trail_blits(), 0u) << "off: a plain copy";
  // The history is made when it is first needed, so a camera that has had no spotlight yet holds
  // no extra texture.
  EXPECT_FALSE(effect->historyTexture.get());

  script().Call(fn::PlayerCharacter_BeginSpotlight, pc_);
  EXPECT_TRUE(effect->active);
  Step();
  const uint32_t history = effect->historyTexture.get().address;
  const auto* texture = eng().scene().FindAs<engine::RenderTexture>(history);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, eng().render().framebuffer().width);
  EXPECT_EQ(texture->height, eng().render().framebuffer().height);
  EXPECT_EQ(trail_blits(), 1u);
  Step();
  // The same texture has to be used again, since a new one in each frame would hold no earlier
  // pictures to blend with.
  EXPECT_EQ(effect->historyTexture.get().address, history) << "kept while the size holds";
  EXPECT_EQ(trail_blits(), 1u) << "blended each frame";
  // Temporary textures taken for the blend must be given back within the frame, or they would pile
  // up for as long as the spotlight lasts.
  EXPECT_TRUE(eng().render().TakenTemporaries().empty());

  script().Call(fn::PlayerCharacter_EndSpotlight, pc_);
  EXPECT_EQ(pc_->livesLeft.get(), 1);
  EXPECT_FALSE(effect->active);
  // The history goes at a frame's end, so a frame has to run before the texture can be found
  // destroyed.
  Step();
  EXPECT_FALSE(eng().scene().IsAlive(history)) << "destroyed at the frame's end";
  EXPECT_EQ(trail_blits(), 0u);
  script().Call(fn::PlayerCharacter_EndSpotlight, pc_);
  Step();
  EXPECT_EQ(pc_->livesLeft.get(), 1) << "a second end costs none";
  EXPECT_EQ(attached_.size(), 1u);

  // The next spotlight starts a new history.
  script().Call(fn::PlayerCharacter_BeginSpotlight, pc_);
  Step();
  EXPECT_NE(effect->historyTexture.get().address, history);
  EXPECT_TRUE(eng().scene().IsAlive(effect->historyTexture.get().address));
}

TEST_F(PlayerMarkerTest, EachSpotlightCostsOneLifeDownToZero) {
  MarkerPrefab(SlotText(kPcLifeMarkerName));
  const gref<GameScreenEffect7> effect(AddBehaviour(camera_object_, "GameScreenEffect7"));
  (void)effect;
  Start();
  struct Case {
    int32_t before;
    int32_t after;
  };
  // Each pair of begin and end takes one life: 3 becomes 2 and 1 becomes 0. At 0 the count stays
  // there and does not turn negative.
  const Case cases[] = {{3, 2}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    pc_->livesLeft = c.before;
    // Markers of earlier cases stay in the list, so the check is for one more than before and not
    // for a fixed number.
    const size_t markers = attached_.size();
    script().Call(fn::PlayerCharacter_BeginSpotlight, pc_);
    script().Call(fn::PlayerCharacter_EndSpotlight, pc_);
    EXPECT_EQ(pc_->livesLeft.get(), c.after);
    EXPECT_EQ(attached_.size(), markers + 1);  // the life marker shows all the same
  }
}

TEST_F(PlayerMarkerTest, ASpotlightWithoutTheScreenEffectLeavesTheRig) {
  // No GameScreenEffect7 has been added to the camera here. The rig then keeps its targets,
  // because nothing is focused on the character, but the manager still gets the time factor, so
  // that step does not depend on the effect.
  Start();
  script().Call(fn::PlayerCharacter_BeginSpotlight, pc_);
  EXPECT_EQ(rig_->targetC.get(), 0xC0FFEEu);
  EXPECT_FALSE(rig_->targetA.get());
  EXPECT_EQ(Manager()->timeFactor.get(), pc_->tuningFloat.get());
}

}  // namespace
}  // namespace game_test
