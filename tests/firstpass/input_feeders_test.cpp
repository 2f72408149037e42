// The two input feeders on the engine: the first pad's left stick and A button, shaped and turned
// into the GroundMotor's input fields of their object, by the object's own rotation
// (FirstPersonInput) or from the main camera's view onto the ground (PlanarInput, which also
// turns the character toward the move direction at its limited rate).
#include <cmath>
#include <vector>

#include "first_person_input.h"
#include "firstpass_fixture.h"
#include "ground_motor.h"
#include "planar_input.h"
#include "player/engine/input.h"
#include "player/engine/physics.h"
#include "player/engine/rendering.h"

namespace firstpass_test {
namespace {

constexpr uint16_t kButtonA = 0x1000;

class InputFeedersTest : public FirstpassFixture {
 protected:
  // A character with a controller (high above nothing: it only falls) and a motor, then the
  // feeder of that class.
  template <typename Feeder>
  gref<Feeder> MakeCharacter(const char* feeder_class, float yaw = 0.0f) {
    character_ = MakeObject("Walker");
    eng().scene().SetWorldPosition(character_->transform, {0.0f, 100.0f, 0.0f});
    eng().scene().SetWorldRotation(character_->transform, engine::Quat::Euler(0.0f, yaw, 0.0f));
    eng().physics().AddCharacterController(character_);
    motor_ = AddBehaviourOf<GroundMotor>(character_, "GroundMotor");
    return AddBehaviourOf<Feeder>(character_, feeder_class);
  }
  // The first pad: the values its left stick's two axes read, and the A button.
  void Pad(float first, float second, bool jump) {
    engine::PadState pad;
    pad.connected = true;
    pad.thumb_lx = static_cast<int16_t>(std::lround(first * 32767.0f));
    pad.thumb_ly = static_cast<int16_t>(std::lround(-second * 32767.0f));
    pad.buttons = jump ? kButtonA : 0;
    eng().input().SetPad(0, pad);
  }
  void ExpectInput(engine::Vec3 expected) {
    const Vector3 v = motor_->moveInput;
    EXPECT_NEAR(v.x.get(), expected.x, 1e-4f);
    EXPECT_NEAR(v.y.get(), expected.y, 1e-4f);
    EXPECT_NEAR(v.z.get(), expected.z, 1e-4f);
  }
  float Yaw() { return eng().scene().WorldRotation(character_->transform).EulerAngles().y; }

  engine::GameObject* character_ = nullptr;
  gref<GroundMotor> motor_;
};

struct Case {
  float first, second;
  bool jump;
  engine::Vec3 input;  // the motor's input for an unturned object
};
// The magnitude is min(1, |input|) squared, the direction kept.
const std::vector<Case> kShaped = {
    {0.0f, 0.0f, false, {0.0f, 0.0f, 0.0f}},
    {1.0f, 1.0f, true, {0.70710677f, 0.0f, 0.70710677f}},
    {0.5f, 0.0f, false, {0.25f, 0.0f, 0.0f}},
    {-1.0f, 0.0f, true, {-1.0f, 0.0f, 0.0f}},
    {0.0f, 1.0f, false, {0.0f, 0.0f, 1.0f}},
};

TEST_F(InputFeedersTest, FirstPersonInputShapesTheStickAndTurnsItWithTheObject) {
  for (const float yaw : {0.0f, 90.0f}) {
    MakeCharacter<FirstPersonInput>("FirstPersonInput", yaw);
    for (const Case& c : kShaped) {
      SCOPED_TRACE(testing::Message() << "yaw " << yaw << " axes " << c.first << "," << c.second);
      Pad(c.first, c.second, c.jump);
      Step();
      // Turned 90 degrees about y, the object's x axis is world -z and its z axis world x.
      ExpectInput(yaw == 0.0f ? c.input : engine::Vec3{c.input.z, 0.0f, -c.input.x});
      EXPECT_EQ(bool(motor_->jumpHeld), c.jump);
    }
    eng().scene().Destroy(character_->wrapper);
    Step();
  }
}

TEST_F(InputFeedersTest, PlanarInputMapsTheViewOntoTheGroundAndTurnsAtItsRate) {
  engine::GameObject* camera = MakeObject("Main Camera");
  camera->tag = "MainCamera";
  eng().render().AddCamera(camera);
  eng().scene().SetWorldPosition(camera->transform, {0.0f, 105.0f, -10.0f});
  // Looking along +z and down a little: screen up is still away from the camera on the ground.
  eng().scene().SetWorldRotation(camera->transform, engine::Quat::Euler(20.0f, 0.0f, 0.0f));
  const gref<PlanarInput> feeder = MakeCharacter<PlanarInput>("PlanarInput");
  EXPECT_TRUE(feeder->autoTurn);
  EXPECT_EQ(feeder->maxTurnSpeed.get(), 360.0f);
  feeder->autoTurn = false;
  for (const Case& c : kShaped) {
    SCOPED_TRACE(testing::Message() << "axes " << c.first << "," << c.second);
    Pad(c.first, c.second, c.jump);
    Step(1.0f / 60.0f);
    ExpectInput(c.input);
    EXPECT_EQ(bool(motor_->jumpHeld), c.jump);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "no turning while it is off";
  }
  // Turning on: 90 degrees away, 6 degrees in a frame of 1/60 s at 360 per second; a direction
  // 4 degrees away is reached in one frame.
  feeder->autoTurn = true;
  Pad(1.0f, 0.0f, false);
  Step(1.0f / 60.0f);
  EXPECT_NEAR(Yaw(), 6.0f, 0.01f);
  const float a = 94.0f * 3.14159265f / 180.0f;
  Pad(std::sin(a), std::cos(a), false);
  for (int i = 0; i < 14; ++i) Step(1.0f / 60.0f);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
  Step(1.0f / 60.0f);
  EXPECT_NEAR(Yaw(), 94.0f, 0.05f);
  EXPECT_NEAR(eng().scene().Up(character_->transform).y, 1.0f, 1e-5f) << "kept upright";
}

}  // namespace
}  // namespace firstpass_test
