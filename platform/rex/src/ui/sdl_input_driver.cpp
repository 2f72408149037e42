/*
 * Presents the keyboard and SDL game controllers as gamepads in the XInput layout.
 * InitializeDriver builds the pad list, with the keyboard first as the entry that has no
 * controller handle; the per-device calls then look a pad up by id under one mutex. Keyboard state
 * arrives separately: key events set and clear bits in an atomic mask, which GetDeviceState reads
 * as the keyboard's buttons. Controllers are polled from SDL at the time of the call.
 */
#include "rex/ui/sdl_input_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace rex::ui {

namespace {

int16_t ThumbAxis(SDL_GameController* controller, SDL_GameControllerAxis axis, bool invert) {
  int value = SDL_GameControllerGetAxis(controller, axis);
  if (invert) value = -value;  // SDL's y axes point down, XInput's up
  // Negating -32768 gives 32768, which does not fit an int16_t, so the value is clamped to 32767
  // before the cast.
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

uint8_t TriggerAxis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  int value = std::max(0, static_cast<int>(SDL_GameControllerGetAxis(controller, axis)));
  // Scales 0..32767 to 0..255, rounding down: 32767 gives 255 and 16384 gives 127. Negative
  // readings were raised to 0 above, as the cast would wrap them.
  return static_cast<uint8_t>(value * 255 / 32767);
}

// A game controller's button, the pad button it stands for and that button's name.
struct ControllerBinding {
  SDL_GameControllerButton controller_button;
  uint16_t button;
  const char* name;
};
// One table serves polling, PadBindings and ButtonName, so a button added here reaches all three.
constexpr ControllerBinding kControllerBindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, xinput_buttons::kDpadUp, "D-pad up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, xinput_buttons::kDpadDown, "D-pad down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, xinput_buttons::kDpadLeft, "D-pad left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, xinput_buttons::kDpadRight, "D-pad right"},
    {SDL_CONTROLLER_BUTTON_START, xinput_buttons::kStart, "Start"},
    {SDL_CONTROLLER_BUTTON_BACK, xinput_buttons::kBack, "Back"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, xinput_buttons::kLeftThumb, "Left stick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, xinput_buttons::kRightThumb, "Right stick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, xinput_buttons::kLeftShoulder, "Left shoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, xinput_buttons::kRightShoulder, "Right shoulder"},
    {SDL_CONTROLLER_BUTTON_A, xinput_buttons::kA, "A"},
    {SDL_CONTROLLER_BUTTON_B, xinput_buttons::kB, "B"},
    {SDL_CONTROLLER_BUTTON_X, xinput_buttons::kX, "X"},
    {SDL_CONTROLLER_BUTTON_Y, xinput_buttons::kY, "Y"},
};

uint16_t ControllerButtons(SDL_GameController* controller) {
  uint16_t buttons = 0;
  for (const ControllerBinding& binding : kControllerBindings) {
    if (SDL_GameControllerGetButton(controller, binding.controller_button)) {
      buttons |= binding.button;
    }
  }
  return buttons;
}

}  // namespace

SDLInputDriver::SDLInputDriver() = default;

SDLInputDriver::~SDLInputDriver() {
  for (Pad& pad : pads_) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  }
}

// Returns the button of the first matching entry, or 0 for an unbound key, which the key handlers
// take as nothing to do.
uint16_t SDLInputDriver::ButtonForKey(VirtualKey key) {
  for (const KeyBinding& binding : kKeyboardBindings) {
    if (binding.key == key) return binding.button;
  }
  return 0;
}

std::vector<PadBinding> SDLInputDriver::PadBindings() {
  std::vector<PadBinding> bindings;
  for (const ControllerBinding& binding : kControllerBindings) {
    const char* name = SDL_GameControllerGetStringForButton(binding.controller_button);
    bindings.push_back({name ? name : "", binding.button});
  }
  return bindings;
}

std::string SDLInputDriver::ButtonName(uint16_t button) {
  for (const ControllerBinding& binding : kControllerBindings) {
    if (binding.button == button) return binding.name;
  }
  return {};
}

uint32_t SDLInputDriver::InitializeDriver() {
  std::lock_guard lock(mutex_);
  pads_.clear();
  // The keyboard is added even when SDL's controller subsystem is not running, so the list is not
  // empty without a controller.
  pads_.push_back({kKeyboardDeviceId, nullptr});
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      // Joysticks without an SDL controller mapping are skipped, but i still counts them, so ids
      // can have gaps: controllers at indices 0 and 2 get kControllerDeviceBase and
      // kControllerDeviceBase + 2.
      if (!SDL_IsGameController(i)) continue;
      if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
        pads_.push_back({kControllerDeviceBase + static_cast<uint64_t>(i), controller});
      }
    }
  }
  return input::X_ERROR_SUCCESS;
}

void SDLInputDriver::EnumerateDevices(std::vector<input::DeviceInfo>& devices) {
  std::lock_guard lock(mutex_);
  for (const Pad& pad : pads_) {
    input::DeviceInfo info;
    info.id = pad.id;
    info.connected = true;
    if (pad.controller) {
      const char* name = SDL_GameControllerName(pad.controller);
      info.display_name = name ? name : "Game controller";
      // Subtracting the base gives back the joystick index used in InitializeDriver, so the pad
      // opened at index 2 becomes sdl-controller-2.
      info.identifier = "sdl-controller-" + std::to_string(pad.id - kControllerDeviceBase);
      info.is_gamepad = true;
    } else {
      info.display_name = "Keyboard";
      info.identifier = "sdl-keyboard";
      info.is_gamepad = false;
    }
    devices.push_back(std::move(info));
  }
}

// Hands out a pointer into pads_, so the caller must hold mutex_ for as long as it uses the
// result; rebuilding the list would leave it dangling.
SDLInputDriver::Pad* SDLInputDriver::FindPad(uint64_t device_id) {
  for (Pad& pad : pads_) {
    if (pad.id == device_id) return &pad;
  }
  return nullptr;
}

uint32_t SDLInputDriver::GetDeviceState(uint64_t device_id, input::X_INPUT_STATE* out_state) {
  std::lock_guard lock(mutex_);
  Pad* pad = FindPad(device_id);
  if (!pad || !out_state) return input::X_ERROR_DEVICE_NOT_CONNECTED;
  // Clearing first leaves the triggers and sticks at rest for the keyboard, which supplies only
  // buttons.
  std::memset(out_state, 0, sizeof(*out_state));
  uint16_t buttons = 0;
  if (pad->controller) {
    // An unplugged controller stays in pads_ but is reported as not connected.
    if (!SDL_GameControllerGetAttached(pad->controller)) return input::X_ERROR_DEVICE_NOT_CONNECTED;
    buttons = ControllerButtons(pad->controller);
    out_state->gamepad.left_trigger = TriggerAxis(pad->controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out_state->gamepad.right_trigger =
        TriggerAxis(pad->controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    out_state->gamepad.thumb_lx = ThumbAxis(pad->controller, SDL_CONTROLLER_AXIS_LEFTX, false);
    out_state->gamepad.thumb_ly = ThumbAxis(pad->controller, SDL_CONTROLLER_AXIS_LEFTY, true);
    out_state->gamepad.thumb_rx = ThumbAxis(pad->controller, SDL_CONTROLLER_AXIS_RIGHTX, false);
    out_state->gamepad.thumb_ry = ThumbAxis(pad->controller, SDL_CONTROLLER_AXIS_RIGHTY, true);
  } else {
    buttons = keyboard_buttons_.load();
  }
  if (buttons != pad->last_buttons) {
    pad->last_buttons = buttons;
    ++pad->packet_number;
  }
  out_state->packet_number = pad->packet_number;
  out_state->gamepad.buttons = buttons;
  return input::X_ERROR_SUCCESS;
}

uint32_t SDLInputDriver::GetDeviceCapabilities(uint64_t device_id, uint32_t /*flags*/,
                                               input::X_INPUT_CAPABILITIES* out_caps) {
  std::lock_guard lock(mutex_);
  Pad* pad = FindPad(device_id);
  if (!pad || !out_caps) return input::X_ERROR_DEVICE_NOT_CONNECTED;
  std::memset(out_caps, 0, sizeof(*out_caps));
  out_caps->type = 1;      // gamepad
  out_caps->sub_type = 1;  // gamepad
  out_caps->gamepad.buttons = 0xFFFF;
  // The keyboard has no axes, so its trigger and stick fields stay zero from the memset.
  if (pad->controller) {
    out_caps->gamepad.left_trigger = 0xFF;
    out_caps->gamepad.right_trigger = 0xFF;
    out_caps->gamepad.thumb_lx = 0x7FFF;
    out_caps->gamepad.thumb_ly = 0x7FFF;
    out_caps->gamepad.thumb_rx = 0x7FFF;
    out_caps->gamepad.thumb_ry = 0x7FFF;
  }
  return input::X_ERROR_SUCCESS;
}

uint32_t SDLInputDriver::SetDeviceVibration(uint64_t device_id,
                                            input::X_INPUT_VIBRATION* vibration) {
  std::lock_guard lock(mutex_);
  Pad* pad = FindPad(device_id);
  if (!pad) return input::X_ERROR_DEVICE_NOT_CONNECTED;
  if (pad->controller && vibration) {
    // The rumble stops by itself after 1000 ms unless another call renews it. A new call replaces
    // the effect before it, and zero speeds stop it.
    SDL_GameControllerRumble(pad->controller, vibration->left_motor_speed,
                             vibration->right_motor_speed, 1000);
  }
  return input::X_ERROR_SUCCESS;
}

uint32_t SDLInputDriver::GetDeviceKeystroke(uint64_t /*device_id*/, uint32_t /*flags*/,
                                            input::X_INPUT_KEYSTROKE* /*out_keystroke*/) {
  // Reports an empty queue whatever the device, and leaves the output untouched.
  return input::X_ERROR_EMPTY;
}

void SDLInputDriver::OnWindowFocusChanged(bool focused) {
  // Keys released while the window had no focus never reach it.
  if (!focused) keyboard_buttons_.store(0);
}

void SDLInputDriver::OnKeyDown(KeyEvent& e) {
  // The atomic update does not need mutex_, so key events do not wait for a device poll.
  if (uint16_t bit = ButtonForKey(e.key)) keyboard_buttons_.fetch_or(bit);
}

void SDLInputDriver::OnKeyUp(KeyEvent& e) {
  // The cast brings ~bit back from int to 16 bits: 0x1000 becomes 0xEFFF, which clears that button
  // and keeps the rest.
  if (uint16_t bit = ButtonForKey(e.key)) keyboard_buttons_.fetch_and(static_cast<uint16_t>(~bit));
}

}  // namespace rex::ui
