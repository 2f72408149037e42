// UnityEngine.Input: the engine's four pads by slot (the button word, one button, an axis,
// whether a pad is there), and buttons and axes by name: the named-button went-down, went-up and
// held queries and the named-axis query.
//
// Button names: "<Button>" is a button of the first pad, "Pad<k>_<Button>" the button of pad k
// (0..3). Axis names: "<Axis><k>", the axis of pad k - 1 (k from 1 to 4). The buttons and axes:
//
//   ButtonA ButtonB ButtonX ButtonY LeftShoulder RightShoulder LeftThumb RightThumb Start Back
//   DPadUp DPadDown DPadLeft DPadRight
//   LeftStickX LeftStickY RightStickX RightStickY DPadX DPadY   (-1..1; Y axes grow downwards,
//                                                                as a joystick reports them)
//   LeftTrigger RightTrigger (0..1)   Triggers (left minus right, -1..1)
//
// A button went down in this frame when it is held now and was not when the previous frame ended,
// and went up in the reverse case. A name that names nothing reads as released and as 0.
//
// Also the keys by key code, the mouse buttons (0 left, 1 right, 2 middle) and the mouse position,
// the touches, and ResetInputAxes: every button, key and axis reads as released and 0 for the rest
// of the frame.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "unity_engine.h"

namespace {

struct NamedBit {
  std::string_view name;
  uint16_t mask;  // the pad's button bit
};
constexpr NamedBit kButtons[] = {
    {"DPadUp", 0x0001},        {"DPadDown", 0x0002},   {"DPadLeft", 0x0004},
    {"DPadRight", 0x0008},     {"Start", 0x0010},      {"Back", 0x0020},
    {"LeftThumb", 0x0040},     {"RightThumb", 0x0080}, {"LeftShoulder", 0x0100},
    {"RightShoulder", 0x0200}, {"ButtonA", 0x1000},    {"ButtonB", 0x2000},
    {"ButtonX", 0x4000},       {"ButtonY", 0x8000},
};

struct ButtonRef {
  uint32_t pad;
  uint16_t mask;
};

std::optional<ButtonRef> FindButton(std::string_view name) {
  uint32_t pad = 0;
  if (name.size() > 5 && name.substr(0, 3) == "Pad" && name[4] == '_' && name[3] >= '0' &&
      name[3] < static_cast<char>('0' + engine::kPadCount)) {
    pad = static_cast<uint32_t>(name[3] - '0');
    name.remove_prefix(5);
  }
  for (const NamedBit& b : kButtons) {
    if (b.name == name) return ButtonRef{pad, b.mask};
  }
  return std::nullopt;
}

std::optional<ButtonRef> ButtonOf(StringRef name) {
  if (!name) return std::nullopt;
  return FindButton(managed::ToUtf8(name));
}

float Stick(int16_t v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

std::optional<engine::PadState> Pad(int32_t slot) {
  if (slot < 0 || static_cast<uint32_t>(slot) >= engine::kPadCount) return std::nullopt;
  return Current().input().pad(static_cast<uint32_t>(slot));
}
float Trigger(uint8_t v) { return static_cast<float>(v) / 255.0f; }
float DPad(uint16_t buttons, uint16_t negative, uint16_t positive) {
  const bool n = (buttons & negative) != 0, p = (buttons & positive) != 0;
  return n == p ? 0.0f : (n ? -1.0f : 1.0f);
}

std::optional<float> AxisValue(const engine::PadState& pad, std::string_view axis) {
  if (axis == "LeftStickX") return Stick(pad.thumb_lx);
  if (axis == "LeftStickY") return -Stick(pad.thumb_ly);
  if (axis == "RightStickX") return Stick(pad.thumb_rx);
  if (axis == "RightStickY") return -Stick(pad.thumb_ry);
  if (axis == "DPadX") return DPad(pad.buttons, 0x0004, 0x0008);
  if (axis == "DPadY") return DPad(pad.buttons, 0x0001, 0x0002);
  if (axis == "LeftTrigger") return Trigger(pad.left_trigger);
  if (axis == "RightTrigger") return Trigger(pad.right_trigger);
  if (axis == "Triggers") return Trigger(pad.left_trigger) - Trigger(pad.right_trigger);
  return std::nullopt;
}

}  // namespace

// --- By pad slot ---

int32_t Input_GetPadButtons(Frame&, int32_t slot) {
  const std::optional<engine::PadState> p = Pad(slot);
  return p ? p->buttons : 0;
}

bool Input_GetPadButton(Frame&, int32_t slot, int32_t mask) {
  const std::optional<engine::PadState> p = Pad(slot);
  return p && (p->buttons & static_cast<uint32_t>(mask)) != 0;
}

// Axes: 0 left stick x, 1 left stick y, 2 right stick x, 3 right stick y, 4 left trigger,
// 5 right trigger; sticks from -1 to 1, triggers from 0 to 1.
float Input_GetPadAxis(Frame&, int32_t slot, int32_t axis) {
  const std::optional<engine::PadState> p = Pad(slot);
  if (!p) return 0.0f;
  switch (axis) {
    case 0: return Stick(p->thumb_lx);
    case 1: return Stick(p->thumb_ly);
    case 2: return Stick(p->thumb_rx);
    case 3: return Stick(p->thumb_ry);
    case 4: return static_cast<float>(p->left_trigger) / 255.0f;
    case 5: return static_cast<float>(p->right_trigger) / 255.0f;
    default: return 0.0f;
  }
}

bool Input_IsPadConnected(Frame&, int32_t slot) {
  const std::optional<engine::PadState> p = Pad(slot);
  return p && p->connected;
}

// --- By name ---

bool Input_GetButtonDown(Frame&, StringRef name) {
  const std::optional<ButtonRef> b = ButtonOf(name);
  if (!b) return false;
  const engine::Engine& e = Current();
  return (e.input().pad(b->pad).buttons & b->mask) != 0 &&
         (e.input().previous_pad(b->pad).buttons & b->mask) == 0;
}

bool Input_GetButtonUp(Frame&, StringRef name) {
  const std::optional<ButtonRef> b = ButtonOf(name);
  if (!b) return false;
  const engine::Engine& e = Current();
  return (e.input().pad(b->pad).buttons & b->mask) == 0 &&
         (e.input().previous_pad(b->pad).buttons & b->mask) != 0;
}

bool Input_GetButton(Frame&, StringRef name) {
  const std::optional<ButtonRef> b = ButtonOf(name);
  return b && (Current().input().pad(b->pad).buttons & b->mask) != 0;
}

float Input_GetAxis(Frame&, StringRef name) {
  if (!name) return 0.0f;
  const std::string text = managed::ToUtf8(name);
  if (text.empty()) return 0.0f;
  const char digit = text.back();
  if (digit < '1' || digit > static_cast<char>('0' + engine::kPadCount)) return 0.0f;
  const uint32_t pad = static_cast<uint32_t>(digit - '1');
  return AxisValue(Current().input().pad(pad), std::string_view(text).substr(0, text.size() - 1))
      .value_or(0.0f);
}

// --- Keys, mouse and touches ---

bool Input_GetKey(Frame&, int32_t key) { return Current().input().GetKey(key); }
bool Input_GetKeyDown(Frame&, int32_t key) { return Current().input().GetKeyDown(key); }
bool Input_GetKeyUp(Frame&, int32_t key) { return Current().input().GetKeyUp(key); }

bool Input_GetMouseButton(Frame&, int32_t button) {
  return Current().input().GetMouseButton(button);
}
bool Input_GetMouseButtonDown(Frame&, int32_t button) {
  return Current().input().GetMouseButtonDown(button);
}
bool Input_GetMouseButtonUp(Frame&, int32_t button) {
  return Current().input().GetMouseButtonUp(button);
}

Vector3 Input_get_mousePosition(Frame&) { return ToGuest(Current().input().mouse_position()); }

void Input_ResetInputAxes(Frame&) { Current().input().ResetInputAxes(); }

int32_t Input_get_touchCount(Frame&) {
  return static_cast<int32_t>(Current().input().touches().size());
}

// A touch by its index among this frame's touches; an index outside them raises the argument
// exception.
Touch Input_GetTouch(Frame&, int32_t index) {
  const std::vector<engine::TouchState>& touches = Current().input().touches();
  if (index < 0 || static_cast<size_t>(index) >= touches.size()) {
    managed::Throw(managed::ExceptionKind::kArgument);
  }
  const engine::TouchState& t = touches[static_cast<size_t>(index)];
  Touch out{};
  out.fingerId = t.finger_id;
  out.position = {t.x, t.y};
  out.deltaPosition = {t.delta_x, t.delta_y};
  out.deltaTime = t.delta_time;
  out.tapCount = t.tap_count;
  out.phase = static_cast<int32_t>(t.phase);
  return out;
}

// UnityEngine.Touch's properties (self is the address of the touch).
int32_t Touch_get_fingerId(Frame&, uint32_t self) {
  return script::abi::ReadValue<Touch>(self).fingerId;
}
Vector2 Touch_get_position(Frame&, uint32_t self) {
  return script::abi::ReadValue<Touch>(self).position;
}
int32_t Touch_get_phase(Frame&, uint32_t self) { return script::abi::ReadValue<Touch>(self).phase; }
