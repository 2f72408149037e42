// ScaledClipPlayer and ClipAutoPlayer on the engine's animation: the clip speed unscaled at
// start and on a replay, scaled by the manager's factor at every change until the player ends;
// the request flag replays once and reads false afterwards.
#include "looks/clip_auto_player.h"
#include "level_behaviour_fixture.h"
#include "player/engine/animation.h"
#include "looks/scaled_clip_player.h"

namespace game_test {
namespace {

class ClipPlayersTest : public LevelBehaviourFixture {
 protected:
  void SetUp() override {
    LevelBehaviourFixture::SetUp();
    if (HasFatalFailure()) return;
    engine::GameObject* go = MakeObject("animated");
    animation_ = eng().animations().AddAnimation(go);
    animation_->play_automatically = false;
    animation_->clip = eng().animations().CreateClip("Spin", 10.0f)->wrapper;
    animation_->clips = {animation_->clip};
  }
  engine::AnimationState& Spin() { return *eng().animations().State(animation_, "Spin"); }
  bool Playing() { return eng().animations().IsPlaying(animation_); }

  engine::Animation* animation_ = nullptr;
};

TEST_F(ClipPlayersTest, ScaledPlayerFollowsTheTimeFactorUntilItEnds) {
  const auto player = Make<ScaledClipPlayer>("ScaledClipPlayer", false);
  player->animation = gref<Object>(animation_->wrapper);
  player->clipName = StringRef(script().NewString("Spin"));
  player->clipSpeed = 2.0f;
  SetTimeFactor(0.5f);
  eng().scene().SetActive(holder_, true);
  Step(0.1f);  // Begin: playing at the unscaled speed, though the factor is 0.5
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Spin().speed, 2.0f);
  SetTimeFactor(0.5f);  // any call of the setter notifies
  EXPECT_EQ(Spin().speed, 1.0f);
  eng().animations().Stop(animation_);
  Step(0.1f);  // stopped: replayed at the unscaled speed until the factor is set again
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Spin().speed, 2.0f);
  SetTimeFactor(0.25f);
  EXPECT_EQ(Spin().speed, 0.5f);
  script().Call(fn::ScaledClipPlayer_End, player);
  SetTimeFactor(2.0f);  // no longer reaches the player
  EXPECT_EQ(Spin().speed, 0.5f);
  EXPECT_FALSE(Manager()->ValueChanged);
}

TEST_F(ClipPlayersTest, AutoPlayerReplaysOncePerRequest) {
  const auto player = Make<ClipAutoPlayer>("ClipAutoPlayer", false);
  EXPECT_EQ(script().ReadString(player->clipName.get().address), "");
  EXPECT_EQ(player->clipSpeed.get(), SlotFloatValue(kCapDefaultClipSpeed));
  EXPECT_FALSE(player->playRequested);
  player->animation = gref<Object>(animation_->wrapper);
  player->clipName = StringRef(script().NewString("Spin"));
  player->clipSpeed = 3.0f;
  SetTimeFactor(0.0f);  // the player ignores the factor
  eng().scene().SetActive(holder_, true);
  Step(0.1f);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Spin().speed, 3.0f);
  eng().animations().Stop(animation_);
  Spin().speed = 1.0f;
  Step(0.1f);  // no request: stays stopped
  EXPECT_FALSE(Playing());
  player->playRequested = true;
  player->playRequested = true;
  Step(0.1f);  // played again at its own speed, and the flag cleared
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Spin().speed, 3.0f);
  EXPECT_FALSE(player->playRequested);
  // A clip the animation lacks: the flag is cleared before the play fails.
  player->clipName = StringRef(script().NewString("Missing"));
  player->playRequested = true;
  EXPECT_EQ(RaisedKind([&] { script().Call(fn::ClipAutoPlayer_PollRequest, player); }),
            managed::ExceptionKind::kNullReference);
  EXPECT_FALSE(player->playRequested);
}

}  // namespace
}  // namespace game_test
