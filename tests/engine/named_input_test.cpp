// UnityEngine.Input by name: buttons that went down or up since the previous frame ended, held
// buttons and the named axes of the four pads.
#include <string>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// The helpers put a pad state straight into the engine and then ask about it through the script
// functions, by name. Setting a pad changes only the current state; `Step()` ends the frame and
// makes that state the previous one. Down and up compare the two, so a test must set the pad,
// query, and only then step.
class NamedInputTest : public EngineTest {
 protected:
  bool Query(const char* function, const std::string& name) {
    return script().Call<bool>(Function(function), script().NewString(name));
  }
  bool Down(const std::string& name) {
    return Query("UnityEngine.Input::GetButtonDown(string)", name);
  }
  bool Up(const std::string& name) { return Query("UnityEngine.Input::GetButtonUp(string)", name); }
  bool Held(const std::string& name) { return Query("UnityEngine.Input::GetButton(string)", name); }
  float Axis(const std::string& name) {
    return script().Call<float>(Function("UnityEngine.Input::GetAxis(string)"),
                                script().NewString(name));
  }
  // Replaces the slot's whole state: buttons held before and not passed again count as released,
  // and the sticks return to rest unless given.
  void SetPad(uint32_t slot, uint16_t buttons, int16_t lx = 0, int16_t ly = 0) {
    engine::PadState pad;
    pad.connected = true;
    pad.buttons = buttons;
    pad.thumb_lx = lx;
    pad.thumb_ly = ly;
    eng().input().SetPad(slot, pad);
  }
};

TEST_F(NamedInputTest, PreviousPadsAreThoseOfTheLastFrameEnd) {
  SetPad(2, 0x1000);
  EXPECT_EQ(eng().input().previous_pad(2).buttons, 0);
  Step();
  EXPECT_EQ(eng().input().previous_pad(2).buttons, 0x1000);
  // The release is visible at once in the current state, but the previous state keeps the button
  // until the next frame end.
  SetPad(2, 0);
  EXPECT_EQ(eng().input().previous_pad(2).buttons, 0x1000);
}

TEST_F(NamedInputTest, DownHeldAndUpAcrossFrames) {
  struct Frame {
    uint16_t buttons;
    bool down, held, up;
  };
  // Each row is one frame: pressed, still held, released, at rest. The final row leaves both
  // states without buttons, so the second name starts from the same point as the first.
  const Frame frames[] = {
      {0x2000, true, true, false},
      {0x2000, false, true, false},
      {0x0000, false, false, true},
      {0x0000, false, false, false},
  };
  for (const char* name : {"ButtonB", "Pad0_ButtonB"}) {
    for (const Frame& f : frames) {
      SCOPED_TRACE(testing::Message() << name << " " << f.buttons);
      // The queries come before the step. After it, current and previous would be equal, and
      // neither down nor up could be true.
      SetPad(0, f.buttons);
      EXPECT_EQ(Down(name), f.down);
      EXPECT_EQ(Held(name), f.held);
      EXPECT_EQ(Up(name), f.up);
      Step();
    }
  }
}

TEST_F(NamedInputTest, NamesPickThePadAndTheButton) {
  SetPad(3, 0x0010);  // Start on pad 3
  EXPECT_TRUE(Down("Pad3_Start"));
  // A name without a pad prefix asks pad 0, where nothing is pressed.
  EXPECT_FALSE(Down("Start"));
  EXPECT_FALSE(Down("Pad2_Start"));
  // Start is down on pad 3, so a looser match on letter case or the missing underscore would
  // answer true here.
  for (const char* unknown : {"", "Jump", "Pad4_Start", "Pad3Start", "pad3_start", "Pad3_"}) {
    EXPECT_FALSE(Down(unknown)) << unknown;
    EXPECT_FALSE(Held(unknown)) << unknown;
  }
  EXPECT_FALSE(script().Call<bool>(Function("UnityEngine.Input::GetButtonDown(string)"), 0u));
}

TEST_F(NamedInputTest, AxesByNameAndPadNumber) {
  SetPad(0, 0x0001 | 0x0008, 32767, -32767);  // dpad up and right; stick right and down
  SetPad(1, 0x0004, -32767, 32767);
  struct Case {
    const char* name;
    float value;
  };
  // Axis names count pads from 1, unlike the button prefixes, so `LeftStickX1` reads slot 0.
  // Vertical axes are positive downwards: the raw -32767 becomes 1, and the pad's up button gives
  // -1. Numbers outside 1 to 4 read as 0.
  const Case cases[] = {
      {"LeftStickX1", 1.0f},  {"LeftStickY1", 1.0f},   {"DPadX1", 1.0f},     {"DPadY1", -1.0f},
      {"LeftStickX2", -1.0f}, {"LeftStickY2", -1.0f},  {"DPadX2", -1.0f},    {"DPadY2", 0.0f},
      {"LeftTrigger1", 0.0f}, {"Triggers1", 0.0f},     {"LeftStickX3", 0.0f}, {"LeftStickX5", 0.0f},
      {"LeftStickX0", 0.0f},  {"Nothing1", 0.0f},      {"", 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Axis(c.name), c.value) << c.name;
  // Starts from the slot's present state so that only the triggers change. They scale by 255: 51 /
  // 255 is 0.2, and the combined axis is left minus right, 1 - 0.2 = 0.8.
  engine::PadState pad = eng().input().pad(2);
  pad.left_trigger = 255;
  pad.right_trigger = 51;
  eng().input().SetPad(2, pad);
  EXPECT_FLOAT_EQ(Axis("LeftTrigger3"), 1.0f);
  EXPECT_FLOAT_EQ(Axis("RightTrigger3"), 0.2f);
  EXPECT_FLOAT_EQ(Axis("Triggers3"), 0.8f);
}

}  // namespace
}  // namespace engine_test
