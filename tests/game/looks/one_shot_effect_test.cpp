// OneShotEffect over engine frames on the engine's particle effect: the countdown in scaled
// time, the end at exactly the threshold, the object switched off, and the replay when the
// object is activated again; an effect no longer than the threshold ends on the first frame.
#include "level_behaviour_fixture.h"
#include "looks/one_shot_effect.h"
#include "player/engine/effects.h"

namespace game_test {
namespace {

class OneShotEffectTest : public LevelBehaviourFixture {
 protected:
  gref<OneShotEffect> Make(float duration) {
    engine::GameObject* go = MakeObject("effect", false);
    effect_ = engine::AddParticleSystem(eng(), go);
    effect_->duration = duration;
    effect_->emitting = false;
    holder_ = go;
    const auto shot = gref<OneShotEffect>(AddBehaviour(go, "OneShotEffect"));
    eng().scene().SetActive(go, true);
    return shot;
  }
  engine::ParticleSystem* effect_ = nullptr;
};

TEST_F(OneShotEffectTest, PlaysForItsDurationInScaledTimeAndAgainWhenReactivated) {
  ASSERT_EQ(SlotFloatValue(kOseEndThreshold), 0.0f);
  const auto shot = Make(0.5f);
  Step(0.25f);  // Begin finds and starts the effect; the first Tick counts
  EXPECT_EQ(shot->effect.raw.get(), effect_->wrapper);
  EXPECT_TRUE(effect_->emitting);
  EXPECT_EQ(shot->remaining.get(), 0.25f);
  SetTimeFactor(0.0f);  // holds the countdown
  Step(0.25f);
  EXPECT_EQ(shot->remaining.get(), 0.25f);
  SetTimeFactor(1.0f);
  Step(0.25f);
  EXPECT_EQ(shot->remaining.get(), 0.0f);
  EXPECT_TRUE(holder_->active_self);
  Step(0.25f);  // exactly at the threshold: ends
  EXPECT_FALSE(effect_->emitting);
  EXPECT_FALSE(holder_->active_self);
  Step(0.25f);
  EXPECT_EQ(shot->remaining.get(), 0.0f);  // an inactive object gets no frames
  eng().scene().SetActive(holder_, true);  // the enable hook replays it in full
  EXPECT_TRUE(effect_->emitting);
  EXPECT_EQ(shot->remaining.get(), 0.5f);
}

TEST_F(OneShotEffectTest, AnEffectNoLongerThanTheThresholdEndsOnTheFirstFrame) {
  const auto shot = Make(0.0f);
  Step(0.25f);
  EXPECT_FALSE(effect_->emitting);
  EXPECT_FALSE(holder_->active_self);
  EXPECT_EQ(shot->remaining.get(), 0.0f);
}

TEST_F(OneShotEffectTest, WithoutAnEffectBeginFailsAndRestartDoesNothing) {
  engine::GameObject* go = MakeObject("bare", false);
  const auto shot = gref<OneShotEffect>(AddBehaviour(go, "OneShotEffect"));
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::OneShotEffect_Begin, shot); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_FALSE(shot->effect);
  EXPECT_NO_THROW(script().Call(fn::OneShotEffect_Restart, shot));
  EXPECT_EQ(shot->remaining.get(), 0.0f);
}

}  // namespace
}  // namespace game_test
