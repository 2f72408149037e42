// ThirdPersonMover driven by the engine on the stand-in level's floor: the first pad's stick and
// button and the shift keys walk, trot, run and jump it relative to the main camera, with the
// clip and playback speed of each state on its animation component, and its jump, apex and
// landing messages.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "firstpass_fixture.h"
#include "player/engine/animation.h"
#include "player/engine/input.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"
#include "third_person_mover.h"

namespace firstpass_test {
namespace {

constexpr float kFrame = 0.02f;
constexpr int32_t kLeftShift = 304;
constexpr uint16_t kButtonA = 0x1000;
const char* const kClips[] = {"idle", "walk", "run", "jump"};

class ThirdPersonMoverMotionTest : public FirstpassFixture {
 protected:
  void SetUp() override {
    FirstpassFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(eng().scenes().LoadSceneNow("MotorLevel", &script().ctx()))
        << eng().scenes().last_error().message;
    // The main camera looks along +z: the stick's forward is +z.
    engine::GameObject* camera = MakeObject("Main Camera");
    camera->tag = "MainCamera";
    eng().render().AddCamera(camera);
    eng().scene().SetWorldPosition(camera->transform, {0.0f, 3.0f, -110.0f});
  }

  // A character at the position with a controller, an animation component with the four clips
  // (the idle clip loops, as a standing pose does), and the mover holding them.
  gref<ThirdPersonMover> MakeMover(engine::Vec3 at) {
    body_ = MakeObject("Hero");
    eng().scene().SetWorldPosition(body_->transform, at);
    eng().physics().AddCharacterController(body_)->center = {0.0f, 1.0f, 0.0f};
    animation_ = eng().animations().AddAnimation(body_);
    std::vector<uint32_t> clips;
    for (const char* name : kClips) {
      engine::AnimationClip* clip = eng().animations().CreateClip(name, 1.0f);
      if (std::string(name) == "idle") clip->wrap_mode = engine::WrapMode::kLoop;
      animation_->clips.push_back(clip->wrapper);
      clips.push_back(clip->wrapper);
    }
    // The clips arrive as scene data do: set before the behaviour wakes and sets itself up.
    engine::ScriptBehaviour* b = eng().scene().AddScript(
        body_, managed::FindClass("ThirdPersonMover"), &script().ctx(), /*awaken=*/false);
    const gref<ThirdPersonMover> mover(b->wrapper);
    mover->idleClip = gref<Object>(clips[0]);
    mover->walkClip = gref<Object>(clips[1]);
    mover->runClip = gref<Object>(clips[2]);
    mover->jumpClip = gref<Object>(clips[3]);
    eng().scene().Awaken(b, &script().ctx());
    return mover;
  }
  // The first pad: the left stick's forward (stick Y grows downward) and the A button.
  void Hold(float forward, bool jump = false) {
    engine::PadState pad;
    pad.connected = true;
    pad.thumb_ly = static_cast<int16_t>(-forward * 32767.0f);
    pad.buttons = jump ? kButtonA : 0;
    eng().input().SetPad(0, pad);
  }
  engine::Vec3 Position() { return eng().scene().WorldPosition(body_->transform); }
  float MeasuredSpeed(int frames) {
    const engine::Vec3 from = Position();
    for (int i = 0; i < frames; ++i) Step(kFrame);
    const engine::Vec3 to = Position();
    return std::hypot(to.x - from.x, to.z - from.z) / (frames * kFrame);
  }
  // The clip the component fades to (the one state whose weight heads for 1).
  std::string FadingTo() {
    std::string name;
    for (const engine::AnimationState& s : animation_->states) {
      if (s.target_weight == 1.0f) name = s.name;
    }
    return name;
  }
  engine::AnimationState* State(const char* clip) {
    return eng().animations().State(animation_, clip);
  }

  engine::GameObject* body_ = nullptr;
  engine::Animation* animation_ = nullptr;
};

TEST_F(ThirdPersonMoverMotionTest, WalkTrotAndRunReachTheirSpeedsWithTheirClips) {
  struct Case {
    const char* what;
    bool shift;
    int frames;  // held forward before the measurement
    int32_t state;
    float speed;
    const char* clip;
    float clip_speed;  // the state's playback limit: each speed is above it
  };
  const std::vector<Case> cases = {
      {"walk", false, 100, kMoverWalk, SlotFloatValue(kTpmWalkingSpeed), "walk",
       SlotFloatValue(kTpmWalkPlaybackLimit)},
      {"trot after the trot delay", false, 200, kMoverTrot, SlotFloatValue(kTpmTrottingSpeed),
       "walk", SlotFloatValue(kTpmTrotPlaybackLimit)},
      {"run with a shift key", true, 100, kMoverRun, SlotFloatValue(kTpmRunningSpeed), "run",
       SlotFloatValue(kTpmRunPlaybackLimit)},
  };
  ASSERT_LT(110 * kFrame, SlotFloatValue(kTpmTrotDelay));
  ASSERT_GT(200 * kFrame, SlotFloatValue(kTpmTrotDelay) + 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gref<ThirdPersonMover> mover = MakeMover({0.0f, 0.0f, -100.0f});
    eng().input().SetKey(kLeftShift, c.shift);
    Hold(1.0f);
    for (int i = 0; i < c.frames; ++i) Step(kFrame);
    EXPECT_NEAR(MeasuredSpeed(10), c.speed, 0.05f);
    EXPECT_EQ(mover->moveState.get(), c.state);
    EXPECT_NEAR(mover->groundSpeed.get(), c.speed, 0.01f);
    EXPECT_TRUE(script().Call<bool>(fn::ThirdPersonMover_WasGroundedRecently, mover));
    const Vector3 heading = mover->heading;
    EXPECT_NEAR(heading.z.get(), 1.0f, 1e-4f);
    EXPECT_GT(Position().z, -100.0f);
    EXPECT_EQ(FadingTo(), c.clip);
    ASSERT_NE(State(c.clip), nullptr);
    EXPECT_FLOAT_EQ(State(c.clip)->speed, c.clip_speed);
    eng().input().SetKey(kLeftShift, false);
    eng().scene().Destroy(body_->wrapper);
    Step(kFrame);
  }
}

// Walking on the floor, every frame ends on the ground; a steering start, on whichever frame it
// comes, starts the input state's time again.
TEST_F(ThirdPersonMoverMotionTest, WalkingOnTheFloorIsOnTheGroundEveryFrame) {
  for (int standing = 20; standing < 24; ++standing) {
    SCOPED_TRACE(standing);
    const gref<ThirdPersonMover> mover = MakeMover({0.0f, 0.0f, -100.0f});
    Hold(0.0f);
    for (int i = 0; i < standing; ++i) Step(kFrame);
    EXPECT_TRUE(script().Call<bool>(fn::ThirdPersonMover_IsOnGround, mover));
    EXPECT_GT(mover->inputStateTime.get(), 0.0f);
    Hold(1.0f);
    Step(kFrame);
    EXPECT_EQ(mover->inputStateTime.get(), 0.0f) << "the steering start";
    int airborne = 0;
    for (int i = 0; i < 30; ++i) {
      Step(kFrame);
      airborne += script().Call<bool>(fn::ThirdPersonMover_IsOnGround, mover) ? 0 : 1;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(mover->inputStateTime.get(), 30 * kFrame, 1e-4f);
    eng().scene().Destroy(body_->wrapper);
    Step(kFrame);
  }
}

TEST_F(ThirdPersonMoverMotionTest, StandingStillFadesToTheIdleClip) {
  const gref<ThirdPersonMover> mover = MakeMover({0.0f, 0.0f, -100.0f});
  Hold(1.0f);
  for (int i = 0; i < 30; ++i) Step(kFrame);
  Hold(0.0f);
  for (int i = 0; i < 100; ++i) Step(kFrame);
  EXPECT_LT(MeasuredSpeed(10), 0.01f);  // the speed blends toward 0
  EXPECT_EQ(FadingTo(), "idle");
  EXPECT_EQ(mover->moveState.get(), kMoverWalk);
}

TEST_F(ThirdPersonMoverMotionTest, AJumpRisesToItsApexHeightWithTheJumpClipAndItsMessages) {
  const gref<ThirdPersonMover> mover = MakeMover({0.0f, 0.0f, -100.0f});
  Hold(0.0f);
  const float cooldown = SlotFloatValue(kTpmJumpCooldown);
  for (int i = 0; i * kFrame <= cooldown + 0.1f; ++i) Step(kFrame);
  const float ground = Position().y;
  scripting::StartStubCallRecord();
  Hold(0.0f, true);  // pressed in this frame
  Step(kFrame);
  Hold(0.0f);
  EXPECT_TRUE(mover->inJump);
  EXPECT_EQ(mover->moveState.get(), kMoverJump);
  EXPECT_EQ(FadingTo(), "jump");
  ASSERT_NE(State("jump"), nullptr);
  EXPECT_EQ(State("jump")->speed, SlotFloatValue(kTpmRisePlaybackSpeed));
  EXPECT_EQ(State("jump")->wrap_mode, engine::WrapMode::kClampForever);
  float top = ground;
  bool fell_with_the_clip_backward = false;
  for (int i = 0; i < 100 && mover->inJump; ++i) {
    Step(kFrame);
    top = std::max(top, Position().y);
    if (mover->pastApex && mover->inJump) {
      fell_with_the_clip_backward = State("jump")->speed == -SlotFloatValue(kTpmFallPlaybackSpeed);
    }
  }
  const std::vector<std::string> sent = SentMessages(scripting::StopStubCallRecord());
  EXPECT_FALSE(mover->inJump);
  EXPECT_TRUE(fell_with_the_clip_backward);
  // The launch speed of the apex height under the fall acceleration, less what the frames lose.
  EXPECT_NEAR(top - ground, SlotFloatValue(kTpmJumpApexHeight), 0.05f);
  EXPECT_EQ(sent, (std::vector<std::string>{"BeginJump", "OnMoverApex", "OnMoverLand"}));
  // The frame after the landing the ground selection replaces the jump state.
  Step(kFrame);
  EXPECT_EQ(mover->moveState.get(), kMoverWalk);
  EXPECT_EQ(FadingTo(), "idle");
}

}  // namespace
}  // namespace firstpass_test
