// The engine's input: the four pads as the engine read them this frame from the runtime's input
// system (so the test controller's file drives the game), and as they stood when the previous
// frame ended (a button went down in this frame when it is held now and was not then); the keys
// by key code and the mouse buttons, the mouse position and the touches, which the host's input
// source (or a test) sets; and the reset of all input for the rest of a frame.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "player/engine/objects.h"

namespace rex::input {
class InputSystem;
}

namespace engine {

// One pad as the engine read it.
struct PadState {
  bool connected = false;
  uint16_t buttons = 0;
  uint8_t left_trigger = 0, right_trigger = 0;
  int16_t thumb_lx = 0, thumb_ly = 0, thumb_rx = 0, thumb_ry = 0;
};
inline constexpr uint32_t kPadCount = 4;

// Key codes run from 0 to kKeyCodeCount - 1; mouse button k is the key kMouseButtonKey + k
// (k from 0 to kMouseButtonCount - 1), so a mouse button reads the same as its key.
inline constexpr int32_t kKeyCodeCount = 512;
inline constexpr int32_t kMouseButtonKey = 323;
inline constexpr int32_t kMouseButtonCount = 7;

// Phases of a touch.
enum class TouchPhase : int32_t { kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3, kCanceled = 4 };

// One finger on the touch screen; positions in screen pixels from the bottom left.
struct TouchState {
  int32_t finger_id = 0;
  float x = 0.0f, y = 0.0f;
  float delta_x = 0.0f, delta_y = 0.0f;  // since the previous frame
  float delta_time = 0.0f;
  int32_t tap_count = 0;
  TouchPhase phase = TouchPhase::kBegan;
};

class ENGINE_API Input {
 public:
  // Reads the four pads of the runtime's input system (a null system disconnects them).
  void Poll(rex::input::InputSystem* input);
  void SetPad(uint32_t slot, const PadState& pad) { pads_[slot % kPadCount] = pad; }
  // A pad as the frame's queries read it: all released after ResetInputAxes (still connected).
  PadState pad(uint32_t slot) const;
  // The pads as they stood when the previous frame ended (all released after ResetInputAxes).
  PadState previous_pad(uint32_t slot) const;

  // --- Keys and mouse buttons (a code outside the range reads as released) ---

  void SetKey(int32_t code, bool held);
  bool GetKey(int32_t code) const;      // held
  bool GetKeyDown(int32_t code) const;  // went down in this frame
  bool GetKeyUp(int32_t code) const;    // went up in this frame
  void SetMouseButton(int32_t button, bool held) { SetKey(MouseKey(button), held); }
  bool GetMouseButton(int32_t button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int32_t button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int32_t button) const { return GetKeyUp(MouseKey(button)); }
  // The pointer in screen pixels from the bottom left (z is 0).
  void SetMousePosition(Vec3 position) { mouse_position_ = position; }
  Vec3 mouse_position() const { return mouse_position_; }

  // --- Touches: the fingers on the screen in this frame, in their order ---

  void SetTouches(std::vector<TouchState> touches) { touches_ = std::move(touches); }
  const std::vector<TouchState>& touches() const { return touches_; }

  // Every button, key and axis reads as released and 0 until the frame ends; the next frame
  // reads the input anew.
  void ResetInputAxes() { reset_ = true; }
  bool input_reset() const { return reset_; }

  // The frame ends: this frame's pads and keys are the previous ones of the next frame.
  void EndFrame();

 private:
  static int32_t MouseKey(int32_t button) {
    return button >= 0 && button < kMouseButtonCount ? kMouseButtonKey + button : -1;
  }
  static bool Held(const std::bitset<kKeyCodeCount>& keys, int32_t code) {
    return code >= 0 && code < kKeyCodeCount && keys.test(static_cast<size_t>(code));
  }

  std::array<PadState, kPadCount> pads_{};
  std::array<PadState, kPadCount> previous_pads_{};
  std::bitset<kKeyCodeCount> keys_, previous_keys_;
  Vec3 mouse_position_{};
  std::vector<TouchState> touches_;
  bool reset_ = false;
};

}  // namespace engine
