// The input system: drivers that report controller states, a slot assignment of devices to the
// four player slots, and an active callback (input counts only while it returns true).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rex/be.h"

namespace rex::ui {
class Window;
}

namespace rex::input {

// Controller state as the guest reads it (XInput layout), big-endian.
struct X_INPUT_GAMEPAD {
  be<uint16_t> buttons;
  uint8_t left_trigger;
  uint8_t right_trigger;
  be<int16_t> thumb_lx;
  be<int16_t> thumb_ly;
  be<int16_t> thumb_rx;
  be<int16_t> thumb_ry;
};
struct X_INPUT_STATE {
  be<uint32_t> packet_number;
  X_INPUT_GAMEPAD gamepad;
};
static_assert(sizeof(X_INPUT_STATE) == 16);

struct X_INPUT_CAPABILITIES {
  uint8_t type;
  uint8_t sub_type;
  be<uint16_t> flags;
  X_INPUT_GAMEPAD gamepad;
  be<uint16_t> vibration_left;
  be<uint16_t> vibration_right;
};
static_assert(sizeof(X_INPUT_CAPABILITIES) == 20);

struct X_INPUT_VIBRATION {
  be<uint16_t> left_motor_speed;
  be<uint16_t> right_motor_speed;
};
struct X_INPUT_KEYSTROKE {
  be<uint16_t> virtual_key;
  be<uint16_t> unicode;
  be<uint16_t> flags;
  uint8_t user_index;
  uint8_t hid_code;
};

constexpr uint32_t X_ERROR_SUCCESS = 0;
constexpr uint32_t X_ERROR_DEVICE_NOT_CONNECTED = 0x48F;
constexpr uint32_t X_ERROR_EMPTY = 0x10D2;

struct DeviceInfo {
  uint64_t id = 0;
  uint32_t flags = 0;
  std::string display_name;
  std::string identifier;
  bool connected = false;
  bool is_gamepad = false;
};

class InputDriver {
 public:
  virtual ~InputDriver() = default;
  virtual uint32_t InitializeDriver() = 0;
  virtual void EnumerateDevices(std::vector<DeviceInfo>& devices) = 0;
  virtual uint32_t GetDeviceState(uint64_t device_id, X_INPUT_STATE* out_state) = 0;
  virtual uint32_t GetDeviceCapabilities(uint64_t device_id, uint32_t flags,
                                         X_INPUT_CAPABILITIES* out_caps) = 0;
  virtual uint32_t SetDeviceVibration(uint64_t device_id, X_INPUT_VIBRATION* vibration) = 0;
  virtual uint32_t GetDeviceKeystroke(uint64_t device_id, uint32_t flags,
                                      X_INPUT_KEYSTROKE* out_keystroke) = 0;
  virtual void OnWindowFocusChanged(bool /*focused*/) {}
};

// Which devices may take each of the four player slots (an empty list: any device, in
// enumeration order).
struct SlotAssignment {
  std::vector<uint64_t> per_player[4];
};

class InputSystem {
 public:
  explicit InputSystem(ui::Window* window);
  ~InputSystem();

  ui::Window* window() const { return window_; }
  void AttachWindow(ui::Window* window) { window_ = window; }

  // Initialises the driver and adds its devices.
  void AddDriver(std::unique_ptr<InputDriver> driver);
  void SetDeviceAssignment(SlotAssignment assignment);
  void SetActiveCallback(std::function<bool()> callback);
  bool is_active() const;

  // The state of the device in a player slot (0..3). Called by guest threads.
  uint32_t GetState(uint32_t user_index, X_INPUT_STATE* out_state);
  uint32_t GetCapabilities(uint32_t user_index, uint32_t flags, X_INPUT_CAPABILITIES* out_caps);
  uint32_t SetState(uint32_t user_index, X_INPUT_VIBRATION* vibration);
  uint32_t GetKeystroke(uint32_t user_index, uint32_t flags, X_INPUT_KEYSTROKE* out_keystroke);

  size_t driver_count() const;

 private:
  struct Slot {
    InputDriver* driver = nullptr;
    uint64_t device_id = 0;
  };
  void AssignSlots();
  ui::Window* window_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<InputDriver>> drivers_;
  std::vector<std::pair<InputDriver*, DeviceInfo>> devices_;
  SlotAssignment assignment_;
  Slot slots_[4];
  std::function<bool()> active_callback_;
};

}  // namespace rex::input
