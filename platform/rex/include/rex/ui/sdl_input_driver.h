// The framework's input driver: the keyboard of the window as one pad, and the game controllers
// SDL knows when the driver starts, as XInput pads.
//
// Keyboard mapping (kKeyboardBindings): arrows -> d-pad, Enter -> A, Escape -> B, Backspace -> X,
// Tab -> Y, Space -> Start, Shift -> Back, Q / E -> left / right shoulder. A game controller's
// buttons are the pad's buttons of the same place (PadBindings).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "rex/input/input.h"
#include "rex/ui/window.h"

struct _SDL_GameController;

namespace rex::ui {

// XInput button bits.
namespace xinput_buttons {
constexpr uint16_t kDpadUp = 0x0001;
constexpr uint16_t kDpadDown = 0x0002;
constexpr uint16_t kDpadLeft = 0x0004;
constexpr uint16_t kDpadRight = 0x0008;
constexpr uint16_t kStart = 0x0010;
constexpr uint16_t kBack = 0x0020;
constexpr uint16_t kLeftThumb = 0x0040;
constexpr uint16_t kRightThumb = 0x0080;
constexpr uint16_t kLeftShoulder = 0x0100;
constexpr uint16_t kRightShoulder = 0x0200;
constexpr uint16_t kA = 0x1000;
constexpr uint16_t kB = 0x2000;
constexpr uint16_t kX = 0x4000;
constexpr uint16_t kY = 0x8000;
}  // namespace xinput_buttons

// A key of the keyboard pad and the pad button it stands for.
struct KeyBinding {
  VirtualKey key;
  uint16_t button;
};
inline constexpr KeyBinding kKeyboardBindings[] = {
    {VirtualKey::kUp, xinput_buttons::kDpadUp},
    {VirtualKey::kDown, xinput_buttons::kDpadDown},
    {VirtualKey::kLeft, xinput_buttons::kDpadLeft},
    {VirtualKey::kRight, xinput_buttons::kDpadRight},
    {VirtualKey::kEnter, xinput_buttons::kA},
    {VirtualKey::kEscape, xinput_buttons::kB},
    {VirtualKey::kBackspace, xinput_buttons::kX},
    {VirtualKey::kTab, xinput_buttons::kY},
    {VirtualKey::kSpace, xinput_buttons::kStart},
    {VirtualKey::kShift, xinput_buttons::kBack},
    {VirtualKey::kQ, xinput_buttons::kLeftShoulder},
    {VirtualKey::kE, xinput_buttons::kRightShoulder},
};

// A game controller's button, by the name SDL gives it ("a", "dpup", "leftshoulder", ...), and
// the pad button it stands for.
struct PadBinding {
  std::string controller_button;
  uint16_t button;
};

class SDLInputDriver final : public input::InputDriver, public WindowInputListener {
 public:
  static constexpr uint64_t kKeyboardDeviceId = 1;
  static constexpr uint64_t kControllerDeviceBase = 0x100;

  SDLInputDriver();
  ~SDLInputDriver() override;

  // The XInput button a key stands for, 0 for keys without one.
  static uint16_t ButtonForKey(VirtualKey key);
  // The game controllers' buttons the driver reads, in the order it reads them.
  static std::vector<PadBinding> PadBindings();
  // The pad button's name ("A", "Start", "D-pad up", ...); empty for a value that is no one button.
  static std::string ButtonName(uint16_t button);
  // The keyboard pad's keys, for a listing of the binds.
  static std::span<const KeyBinding> KeyboardBindings() { return kKeyboardBindings; }

  uint32_t InitializeDriver() override;
  void EnumerateDevices(std::vector<input::DeviceInfo>& devices) override;
  uint32_t GetDeviceState(uint64_t device_id, input::X_INPUT_STATE* out_state) override;
  uint32_t GetDeviceCapabilities(uint64_t device_id, uint32_t flags,
                                 input::X_INPUT_CAPABILITIES* out_caps) override;
  uint32_t SetDeviceVibration(uint64_t device_id, input::X_INPUT_VIBRATION* vibration) override;
  uint32_t GetDeviceKeystroke(uint64_t device_id, uint32_t flags,
                              input::X_INPUT_KEYSTROKE* out_keystroke) override;
  void OnWindowFocusChanged(bool focused) override;

  // Key input of the window (UI thread).
  void OnKeyDown(KeyEvent& e) override;
  void OnKeyUp(KeyEvent& e) override;
  uint16_t keyboard_buttons() const { return keyboard_buttons_.load(); }

 private:
  struct Pad {
    uint64_t id;
    _SDL_GameController* controller;  // null for the keyboard
    uint16_t last_buttons = 0;
    uint32_t packet_number = 0;
  };
  Pad* FindPad(uint64_t device_id);

  std::atomic<uint16_t> keyboard_buttons_{0};
  std::mutex mutex_;
  std::vector<Pad> pads_;
};

}  // namespace rex::ui
