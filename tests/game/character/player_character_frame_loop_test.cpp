// The stand-in player prefab in a scene: the frame loop runs its Start, then a hit, the death,
// the respawn its strategy schedules and a reset run through the frame loop, and the fields other
// subsystems read are checked at each step. A character that has lost its input controller fails
// its scheduled steps with the null-reference exception, which the engine logs and survives.
#include "class_library_stubs.h"
#include "utility/delayed_call.h"
#include "player_character_fixture.h"

namespace game_test {
namespace {

class PlayerFrameLoopTest : public PlayerCharacterFixture {
 protected:
  bool DoublesEngine() const override { return false; }

  // A copy of the prefab in the scene, set up as the match set-up does before its Start.
  void SpawnPlayer(int32_t index) {
    const uint32_t prefab = eng().scenes().LoadResource("Player");
    ASSERT_NE(prefab, 0u) << eng().scenes().last_error().Text();
    const uint32_t copy = eng().scene().Instantiate(prefab, &script().ctx());
    player_ = eng().scene().FindGameObject(copy);
    ASSERT_TRUE(player_);
    pc_ = gref<PlayerCharacter>(
        eng().scene().GetComponent(player_, Slot(kClassPlayerCharacter))->wrapper);
    pic_ = gref<PlayerInputController>(
        eng().scene().GetComponent(player_, Slot(kClassPlayerInputController))->wrapper);
    respawn_ = MakeObject("Respawn");
    eng().scene().SetWorldPosition(respawn_->transform, {2, 0, 5});
    pc_->respawnPoint = gref<Object>(respawn_->transform->wrapper);
    pc_->resetPoint = gref<Object>(respawn_->transform->wrapper);
    pc_->playerIndex = index;
    pc_->spawnIndex = index;
    pic_->playerIndex = index;
    // The flag component the manager sets stands in; the prefab carries the rotation follower.
    AddBehaviour(player_, "Tests.PlayerFlagComponent");
    flag_ = gref<RotationFollower>(
        eng().scene().GetComponent(player_, Slot(kClassRotationFollower))->wrapper);
    script().Call(fn::CentralManager_EnsurePlayerRecord, Manager(), index, gref<Object>(copy));
    script().Call(fn::CentralManager_SetLives, Manager(), index, 3);
  }
  // Frames until the predicate holds (at most `frames`).
  template <typename F>
  int StepUntil(F&& done, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return i;
      Step(0.05f);
    }
    return -1;
  }
};

TEST_F(PlayerFrameLoopTest, HitDeathRespawnAndResetThroughTheFrameLoop) {
  SetMode(1);
  Manager()->playerCount = 2;
  SpawnPlayer(1);
  if (HasFatalFailure()) return;
  const uint32_t pivot = pc_->pivot.get().address;
  ASSERT_NE(pivot, 0u);
  EXPECT_EQ(eng().scene().FindAs<engine::Component>(pivot)->game_object->transform->parent,
            player_->transform);  // the copy's own pivot, not the prefab's

  Step();  // Start of the character and of its controller
  ASSERT_TRUE(pc_->strategy.get());
  EXPECT_EQ(pc_->inputController.get().address, pic_.address);  // +0x24
  EXPECT_EQ(pc_->playerIndex.get(), 1);                         // +0x68
  EXPECT_EQ(pc_->pivot.get().address, pivot);                   // +0x18
  EXPECT_TRUE(pc_->bodyAnimation.get());
  EXPECT_TRUE(pc_->effectObjectA.get());
  EXPECT_FALSE(pc_->dying);     // +0x74
  EXPECT_FALSE(pc_->outOfPlay);  // +0x7C
  EXPECT_EQ(pic_->playerCharacter.get().address, pc_.address);
  EXPECT_EQ(pic_->hopSoundId.get(), 17);

  // The strategy of this test schedules the respawn step after a death, as a strategy must.
  UseNoteStrategy();
  on_death_ = [this](uint32_t strategy) {
    const DelegateRef respawn = managed::NewDelegate(Slot(kClassCallback), pc_.address,
                                                     Slot(kPcRespawnStepMethod));
    script().Call(fn::PlayerCharacterStrategy_RunLater, gref<PlayerCharacterStrategy>(strategy),
                  respawn, SlotFloatValue(kPcRespawnStepDelay), true);
  };

  script().Call(fn::PlayerCharacter_Hit, pc_, gref<Object>(0u));
  Step();
  EXPECT_TRUE(pc_->dying);
  EXPECT_TRUE(pc_->outOfPlay);
  EXPECT_EQ(script().Call<uint32_t>(fn::CentralManager_GetLives, Manager(), 1), 2u);
  EXPECT_EQ(strategy_calls_, std::vector<std::string>{"HandleDeath"});
  const engine::Vec3 placed = eng().scene().WorldPosition(player_->transform);
  EXPECT_EQ(placed.x, 2.0f);
  EXPECT_EQ(placed.z, 5.0f);

  // The respawn runs after its delay, plays the body clip, and the step after it makes the
  // character playable again.
  EXPECT_GT(StepUntil([&] { return !pc_->dying; }), 0);
  EXPECT_FALSE(pc_->outOfPlay);
  EXPECT_EQ(pc_->inputController.get().address, pic_.address);
  EXPECT_EQ(pc_->playerIndex.get(), 1);
  EXPECT_EQ(pc_->fadeValue.get(), SlotFloatValue(kPcReEnableBodySpeed));

  // A reset through the timed-call service, as the central manager runs its delayed finish.
  pc_->outOfPlay = true;
  pc_->hasContact = true;
  const DelegateRef finish =
      managed::NewDelegate(Slot(kClassCallback), pc_.address, Slot(kCmDelayedFinishMethod));
  script().Call(fn::DelayedCall_Start, gref<Object>(player_->wrapper), finish, 0.1f, false);
  EXPECT_GT(StepUntil([&] { return !pc_->outOfPlay; }), 0);
  EXPECT_FALSE(pc_->hasContact);
  EXPECT_EQ(strategy_calls_.back(), "HandleFinish");
  EXPECT_EQ(pc_->inputController.get().address, pic_.address);
  EXPECT_EQ(pc_->playerIndex.get(), 1);
  EXPECT_FALSE(pc_->dying);
}

// Each step the game schedules on a character through its timed component, run on a character
// whose input controller is gone (the field cleared, the component destroyed): the step reaches
// the missing controller through a null reference, the engine logs the null-reference exception
// of the timed component's update, and the frames go on (a read through a null reference ended
// the process with a fault before).
TEST_F(PlayerFrameLoopTest, AStepReachingAMissingControllerEndsInALoggedNullReference) {
  struct Case {
    const char* name;
    uint32_t method;         // the scheduled step
    bool alt_is_body_clip;   // the alternative animation is the body's (else none)
  };
  const Case cases[] = {
      // The reset's first steps restore the controller's direction masks and hop rate.
      {"ResetAndHide: the direction masks", fn::PlayerCharacter_ResetAndHide.address, false},
      // A death resolved on the spot gives the missing controller its hop rate back.
      {"BeginDeath: the hop rate", fn::PlayerCharacter_BeginDeath.address, false},
      // The respawn turns its animation object like the controller's model.
      {"RespawnPlayer: the alternative animation turned like the model",
       fn::PlayerCharacter_RespawnPlayer.address, true},
      {"RespawnPlayer: the body's parent turned like the model",
       fn::PlayerCharacter_RespawnPlayer.address, false},
  };
  SetMode(1);
  Manager()->playerCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnPlayer(1);
    if (HasFatalFailure()) return;
    Step();  // Start of the character and of its controller
    ASSERT_TRUE(pc_->bodyAnimation.get());
    pc_->altAnimation = c.alt_is_body_clip ? pc_->bodyAnimation.get() : gref<Object>(0u);
    pc_->inputController = gref<PlayerInputController>(0u);
    eng().scene().Destroy(pic_.address);
    Step();  // the controller is destroyed at the end of the frame
    ASSERT_FALSE(eng().scene().GetComponent(player_, Slot(kClassPlayerInputController)));

    script().logs().clear();
    const DelegateRef step = managed::NewDelegate(Slot(kClassCallback), pc_.address, c.method);
    script().Call(fn::DelayedCall_Start, gref<Object>(player_->wrapper), step, 0.1f, false);
    for (int i = 0; i < 5; ++i) Step(0.05f);
    // The timer that raised stays and raises again on each later frame: each time a line.
    EXPECT_GE(
        script().logs().matching("System.NullReferenceException in TimedComponent.Update").size(),
        1u)
        << testing::PrintToString(script().logs().lines());
    eng().scene().Destroy(player_->wrapper);
    Step();
  }
}

}  // namespace
}  // namespace game_test
