// Events the windows hand to their listeners, and the keys they name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rex::ui {

class Window;

// Keys by their Windows virtual-key codes (the codes the console's keystroke records use too).
enum class VirtualKey : uint16_t {
  kNone = 0x00,
  kBackspace = 0x08,
  kTab = 0x09,
  kEnter = 0x0D,
  kShift = 0x10,
  kControl = 0x11,
  kEscape = 0x1B,
  kSpace = 0x20,
  kLeft = 0x25,
  kUp = 0x26,
  kRight = 0x27,
  kDown = 0x28,
  k0 = 0x30, k1, k2, k3, k4, k5, k6, k7, k8, k9,
  kA = 0x41, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT, kU, kV,
  kW, kX, kY, kZ,
  kF1 = 0x70, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kBacktick = 0xC0,
};

// Key names as binds and configuration give them: "F1".."F12", "A".."Z", "0".."9", "Backtick",
// "Escape", "Enter", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right" (without regard to
// case). Nullopt for any other text.
std::optional<VirtualKey> ParseKeyName(std::string_view name);
// The name ParseKeyName reads back; "None" for keys without one.
std::string KeyName(VirtualKey key);

struct UIEvent {
  Window* window = nullptr;
};

struct KeyEvent {
  Window* window = nullptr;
  VirtualKey key = VirtualKey::kNone;
  bool repeat = false;
  // A listener that acts on the key sets this; later listeners are not told of the key.
  bool handled = false;
};

}  // namespace rex::ui
