// The engine's input (player/engine/input.h).
#include "player/engine/input.h"

#include "rex/input/input.h"

namespace engine {

// Each slot starts from a fresh PadState, so a null input system or a failed read leaves the slot
// disconnected with default values instead of last poll's buttons.
void Input::Poll(rex::input::InputSystem* input) {
  for (uint32_t slot = 0; slot < kPadCount; ++slot) {
    PadState pad;
    rex::input::X_INPUT_STATE state{};
    if (input && input->GetState(slot, &state) == rex::input::X_ERROR_SUCCESS) {
      pad.connected = true;
      pad.buttons = state.gamepad.buttons;
      pad.left_trigger = state.gamepad.left_trigger;
      pad.right_trigger = state.gamepad.right_trigger;
      pad.thumb_lx = state.gamepad.thumb_lx;
      pad.thumb_ly = state.gamepad.thumb_ly;
      pad.thumb_rx = state.gamepad.thumb_rx;
      pad.thumb_ry = state.gamepad.thumb_ry;
    }
    pads_[slot] = pad;
  }
}

namespace {

PadState Released(const PadState& pad) {
  PadState released;
  released.connected = pad.connected;
  return released;
}

}  // namespace

// Slots wrap modulo kPadCount, so no slot number reads outside the array. While reset_ is set,
// only the connected flag shows through.
PadState Input::pad(uint32_t slot) const {
  const PadState& p = pads_[slot % kPadCount];
  return reset_ ? Released(p) : p;
}

PadState Input::previous_pad(uint32_t slot) const {
  const PadState& p = previous_pads_[slot % kPadCount];
  return reset_ ? Released(p) : p;
}

// Codes outside the range are ignored, since the bitset's set would throw on them.
void Input::SetKey(int32_t code, bool held) {
  if (code >= 0 && code < kKeyCodeCount) keys_.set(static_cast<size_t>(code), held);
}

bool Input::GetKey(int32_t code) const { return !reset_ && Held(keys_, code); }

bool Input::GetKeyDown(int32_t code) const {
  return !reset_ && Held(keys_, code) && !Held(previous_keys_, code);
}

bool Input::GetKeyUp(int32_t code) const {
  return !reset_ && !Held(keys_, code) && Held(previous_keys_, code);
}

// Must follow the frame's reads, because the down and up edges compare against these copies. A key
// still set through a reset reads as held afterwards, without a new GetKeyDown.
void Input::EndFrame() {
  previous_pads_ = pads_;
  previous_keys_ = keys_;
  reset_ = false;
}

}  // namespace engine
