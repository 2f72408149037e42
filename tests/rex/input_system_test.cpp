/*
 * Puts fake pads with fixed button bits behind an input system and checks which pad a player slot
 * reads. Both tests add their drivers first and then poll by slot number, so the button value that
 * comes back tells which pad answered. The first test covers the default order of slots and an
 * explicit assignment, the second the callback that decides whether input counts.
 */
#include <gtest/gtest.h>

#include "rex/input/input.h"

namespace {

class FakePad : public rex::input::InputDriver {
 public:
  FakePad(uint64_t id, uint16_t buttons) : id_(id), buttons_(buttons) {}
  uint32_t InitializeDriver() override { return 0; }
  void EnumerateDevices(std::vector<rex::input::DeviceInfo>& devices) override {
    devices.push_back({id_, 0, "pad", "pad", true, true});
  }
  uint32_t GetDeviceState(uint64_t device, rex::input::X_INPUT_STATE* s) override {
    s->packet_number = 7;
    // A foreign device id gives zero buttons instead of an error, so a wrongly routed poll shows
    // as a button mismatch.
    s->gamepad.buttons = device == id_ ? buttons_ : 0;
    return 0;
  }
  uint32_t GetDeviceCapabilities(uint64_t, uint32_t, rex::input::X_INPUT_CAPABILITIES*) override {
    return 0;
  }
  uint32_t SetDeviceVibration(uint64_t, rex::input::X_INPUT_VIBRATION*) override { return 0; }
  uint32_t GetDeviceKeystroke(uint64_t, uint32_t, rex::input::X_INPUT_KEYSTROKE*) override {
    return rex::input::X_ERROR_EMPTY;
  }

 private:
  uint64_t id_;
  uint16_t buttons_;
};

TEST(InputSystem, AssignsDevicesToSlotsInOrderAndHonoursTheAssignment) {
  rex::input::InputSystem input(nullptr);
  input.AddDriver(std::make_unique<FakePad>(11, 0x1000));
  input.AddDriver(std::make_unique<FakePad>(22, 0x2000));
  rex::input::X_INPUT_STATE s{};
  ASSERT_EQ(input.GetState(0, &s), 0u);
  EXPECT_EQ(s.gamepad.buttons, 0x1000);
  ASSERT_EQ(input.GetState(1, &s), 0u);
  EXPECT_EQ(s.gamepad.buttons, 0x2000);
  EXPECT_EQ(input.GetState(2, &s), rex::input::X_ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(input.GetState(4, &s), rex::input::X_ERROR_DEVICE_NOT_CONNECTED);

  // Both slots ask for pad 22. Slot 0 gets it and slot 1 is left without a device, so one pad does
  // not serve two players.
  rex::input::SlotAssignment only_second;
  only_second.per_player[0] = {22};
  only_second.per_player[1] = {22};
  input.SetDeviceAssignment(only_second);
  ASSERT_EQ(input.GetState(0, &s), 0u);
  EXPECT_EQ(s.gamepad.buttons, 0x2000);
  EXPECT_EQ(input.GetState(1, &s), rex::input::X_ERROR_DEVICE_NOT_CONNECTED);
}

TEST(InputSystem, InactiveInputReadsAsReleased) {
  rex::input::InputSystem input(nullptr);
  input.AddDriver(std::make_unique<FakePad>(1, 0x0010));
  bool active = false;
  input.SetActiveCallback([&] { return active; });
  rex::input::X_INPUT_STATE s{};
  // The poll still succeeds and keeps the pad's packet number; just the buttons are cleared.
  ASSERT_EQ(input.GetState(0, &s), 0u);
  EXPECT_EQ(s.gamepad.buttons, 0);
  EXPECT_EQ(s.packet_number, 7u);
  active = true;
  ASSERT_EQ(input.GetState(0, &s), 0u);
  EXPECT_EQ(s.gamepad.buttons, 0x0010);
}

}  // namespace
