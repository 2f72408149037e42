// The engine's input: the four pads as the engine read them this frame from the runtime's input
// system (so the test controller's file drives the game), and as they stood when the previous
// frame ended (a button went down in this frame when it is held now and was not then).
#pragma once

#include <array>
#include <cstdint>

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

class ENGINE_API Input {
 public:
  // Reads the four pads of the runtime's input system (a null system disconnects them).
  void Poll(rex::input::InputSystem* input);
  void SetPad(uint32_t slot, const PadState& pad) { pads_[slot % kPadCount] = pad; }
  const PadState& pad(uint32_t slot) const { return pads_[slot % kPadCount]; }
  // The pads as they stood when the previous frame ended.
  const PadState& previous_pad(uint32_t slot) const { return previous_pads_[slot % kPadCount]; }
  // The frame ends: this frame's pads are the previous ones of the next frame.
  void EndFrame() { previous_pads_ = pads_; }

 private:
  std::array<PadState, kPadCount> pads_{};
  std::array<PadState, kPadCount> previous_pads_{};
};

}  // namespace engine
