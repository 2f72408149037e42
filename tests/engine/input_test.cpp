// Input: the pads fed from the runtime's input system each frame.
#include "engine_fixture.h"
#include "rex/input/input.h"

namespace engine_test {
namespace {

// A pad driver whose one device reports what the test sets.
class FakePad : public rex::input::InputDriver {
 public:
  // The driver keeps the pointer rather than a copy, so the test can change its own state after
  // handing the driver over and the next Poll sees the change.
  explicit FakePad(rex::input::X_INPUT_STATE* state) : state_(state) {}
  uint32_t InitializeDriver() override { return 0; }
  void EnumerateDevices(std::vector<rex::input::DeviceInfo>& devices) override {
    rex::input::DeviceInfo d;
    d.id = 1;
    d.connected = true;
    d.is_gamepad = true;
    d.display_name = "fake";
    devices.push_back(d);
  }
  uint32_t GetDeviceState(uint64_t, rex::input::X_INPUT_STATE* out) override {
    *out = *state_;
    return rex::input::X_ERROR_SUCCESS;
  }
  uint32_t GetDeviceCapabilities(uint64_t, uint32_t, rex::input::X_INPUT_CAPABILITIES*) override {
    return 0;
  }
  uint32_t SetDeviceVibration(uint64_t, rex::input::X_INPUT_VIBRATION*) override { return 0; }
  uint32_t GetDeviceKeystroke(uint64_t, uint32_t, rex::input::X_INPUT_KEYSTROKE*) override {
    // No keystrokes are queued: this driver offers input through GetDeviceState alone.
    return rex::input::X_ERROR_EMPTY;
  }

 private:
  rex::input::X_INPUT_STATE* state_;
};

TEST_F(EngineTest, PadsAreFedFromTheInputSystem) {
  // Declared before the input system and so destroyed after it; the driver inside points at this
  // object.
  rex::input::X_INPUT_STATE state{};
  rex::input::InputSystem input(nullptr);
  input.AddDriver(std::make_unique<FakePad>(&state));
  input.SetActiveCallback([] { return true; });
  state.gamepad.buttons = 0x1002;
  state.gamepad.thumb_lx = 32767;
  state.gamepad.right_trigger = 255;
  // The state was filled before this call. Poll copies it into the engine's pads, and the script
  // functions below answer from those, not from the driver.
  eng().input().Poll(&input);
  EXPECT_TRUE(eng().input().pad(0).connected);
  EXPECT_EQ(eng().input().pad(0).buttons, 0x1002);
  EXPECT_FALSE(eng().input().pad(1).connected) << "one device: one slot";

  const uint32_t buttons = Function("UnityEngine.Input::GetPadButtons(int)");
  const uint32_t axis = Function("UnityEngine.Input::GetPadAxis(int,int)");
  EXPECT_EQ(script().Call<int32_t>(buttons, 0), 0x1002);
  // Both inputs are at full scale, the stick at 32767 and the trigger at 255, and both axes read
  // 1.0: raw ranges don't reach the scripts.
  EXPECT_FLOAT_EQ(script().Call<float>(axis, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(script().Call<float>(axis, 0, 5), 1.0f);
  EXPECT_EQ(script().Call<int32_t>(buttons, 7), 0) << "no such slot";

  state.gamepad.buttons = 0;
  eng().input().Poll(&input);
  EXPECT_EQ(script().Call<int32_t>(buttons, 0), 0) << "read again each frame";
  // Polling without an input system must also clear a pad that an earlier Poll had connected.
  eng().input().Poll(nullptr);
  EXPECT_FALSE(eng().input().pad(0).connected);
}

}  // namespace
}  // namespace engine_test
