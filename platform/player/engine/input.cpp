// The engine's input (player/engine/input.h).
#include "player/engine/input.h"

#include "rex/input/input.h"

namespace engine {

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

}  // namespace engine
