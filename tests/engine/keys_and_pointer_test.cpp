// UnityEngine.Input's keys by key code, mouse buttons and position, touches and ResetInputAxes,
// and Application.platform.
#include <string>

#include "engine_fixture.h"
#include "script/abi.h"
#include "script/value_types.h"

namespace engine_test {
namespace {

// Unity's KeyCode numbers, in which the right shift comes just before the left. The right one
// serves as the neighbour that must stay released while the left is held.
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightShift = 303;

class KeysAndPointerTest : public EngineTest {
 protected:
  // Looks the function up by its full signature and passes one number. Key codes and mouse buttons
  // both travel as a plain int32_t, so the six queries below share it.
  bool Query(const char* function, int32_t code) {
    return script().Call<bool>(Function(function), code);
  }
  bool Key(int32_t code) { return Query("UnityEngine.Input::GetKey(KeyCode)", code); }
  bool KeyDown(int32_t code) { return Query("UnityEngine.Input::GetKeyDown(KeyCode)", code); }
  bool KeyUp(int32_t code) { return Query("UnityEngine.Input::GetKeyUp(KeyCode)", code); }
  bool Mouse(int32_t b) { return Query("UnityEngine.Input::GetMouseButton(int)", b); }
  bool MouseDown(int32_t b) { return Query("UnityEngine.Input::GetMouseButtonDown(int)", b); }
  bool MouseUp(int32_t b) { return Query("UnityEngine.Input::GetMouseButtonUp(int)", b); }
};

// One table drives a key and a mouse button side by side, since both must follow the same rule:
// down and up compare this frame's held state with the last frame's.
TEST_F(KeysAndPointerTest, KeysAndMouseButtonsGoDownStayHeldAndGoUpAcrossFrames) {
  struct Frame {
    bool held;
    bool down, up;
  };
  // Held over four frames is yes, yes, no, no. Down is true in the first, where the state turns
  // from released to held, and up in the third, where it turns back. The second and fourth change
  // nothing, so neither edge shows.
  const Frame frames[] = {
      {true, true, false},
      {true, false, false},
      {false, false, true},
      {false, false, false},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(testing::Message() << "held " << f.held << " down " << f.down);
    // The state is set before the queries and Step comes after them. Step ends the frame, which
    // makes the state just set the earlier one that the next round is compared with.
    eng().input().SetKey(kLeftShift, f.held);
    eng().input().SetMouseButton(1, f.held);
    EXPECT_EQ(Key(kLeftShift), f.held);
    EXPECT_EQ(KeyDown(kLeftShift), f.down);
    EXPECT_EQ(KeyUp(kLeftShift), f.up);
    EXPECT_EQ(Mouse(1), f.held);
    EXPECT_EQ(MouseDown(1), f.down);
    EXPECT_EQ(MouseUp(1), f.up);
    EXPECT_FALSE(Key(kRightShift)) << "another key";
    EXPECT_FALSE(Mouse(0)) << "another button";
    Step();
  }
}

// Button n and key kMouseButtonKey + n are one state, so it is set through each side and read
// through the other.
TEST_F(KeysAndPointerTest, AMouseButtonIsItsKeyAndCodesOutsideTheRangeReadReleased) {
  eng().input().SetMouseButton(0, true);
  EXPECT_TRUE(Key(engine::kMouseButtonKey));
  eng().input().SetKey(engine::kMouseButtonKey + 2, true);
  EXPECT_TRUE(Mouse(2));
  // One below the range, the first code past its end, and one far beyond. Setting such a code must
  // be ignored without touching memory, and reading it must give released.
  for (int32_t outside : {-1, engine::kKeyCodeCount, 100000}) {
    eng().input().SetKey(outside, true);
    EXPECT_FALSE(Key(outside)) << outside;
    EXPECT_FALSE(KeyDown(outside)) << outside;
  }
  // The button range is checked by itself: the first number past the buttons might still be a
  // valid key code once kMouseButtonKey is added.
  for (int32_t button : {-1, engine::kMouseButtonCount}) {
    eng().input().SetMouseButton(button, true);
    EXPECT_FALSE(Mouse(button)) << button;
    EXPECT_FALSE(MouseDown(button)) << button;
  }
}

TEST_F(KeysAndPointerTest, TheMousePositionIsWhatTheSourceSet) {
  const uint32_t position = Function("UnityEngine.Input::get_mousePosition");
  // Before a source has set a position, the pointer reads as zero.
  unity::Vector3 v = script().Call<unity::Vector3>(position);
  EXPECT_EQ(v.x.get(), 0.0f);
  eng().input().SetMousePosition({120.5f, 33.0f, 0.0f});
  v = script().Call<unity::Vector3>(position);
  EXPECT_EQ(v.x.get(), 120.5f);
  EXPECT_EQ(v.y.get(), 33.0f);
  EXPECT_EQ(v.z.get(), 0.0f);
  Step();
  EXPECT_EQ(script().Call<unity::Vector3>(position).x.get(), 120.5f) << "kept across frames";
}

TEST_F(KeysAndPointerTest, TouchesByCountAndIndexWithTheirProperties) {
  const uint32_t count = Function("UnityEngine.Input::get_touchCount");
  const uint32_t get = Function("UnityEngine.Input::GetTouch(int)");
  EXPECT_EQ(script().Call<int32_t>(count), 0);
  engine::TouchState first;
  first.finger_id = 4;
  first.x = 10.0f;
  first.y = 20.0f;
  first.phase = engine::TouchPhase::kEnded;
  engine::TouchState second;
  second.finger_id = 7;
  second.phase = engine::TouchPhase::kMoved;
  // The order of this list is the index order that GetTouch uses. Finger ids play no part in it:
  // index 0 is finger 4 and index 1 is finger 7.
  eng().input().SetTouches({first, second});
  EXPECT_EQ(script().Call<int32_t>(count), 2);

  const unity::Touch t = script().Call<unity::Touch>(get, 0);
  EXPECT_EQ(t.fingerId.get(), 4);
  EXPECT_EQ(t.position.x.get(), 10.0f);
  EXPECT_EQ(t.position.y.get(), 20.0f);
  // Scripts see the phase as Unity's number: kEnded reads as 3 here and kMoved as 1 below.
  EXPECT_EQ(t.phase.get(), 3);
  EXPECT_EQ(script().Call<unity::Touch>(get, 1).phase.get(), 1);

  // The property getters are instance members of a value type and take its address, so the touch
  // returned by value is first written to guest memory.
  const uint32_t copy = script().Alloc(sizeof(unity::Touch));
  script::abi::WriteValue(copy, t);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Touch::get_fingerId"), copy), 4);
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Touch::get_phase"), copy), 3);
  const unity::Vector2 p =
      script().Call<unity::Vector2>(Function("UnityEngine.Touch::get_position"), copy);
  EXPECT_EQ(p.x.get(), 10.0f);
  EXPECT_EQ(p.y.get(), 20.0f);

  // Two touches make 0 and 1 valid; these are the indexes on either side.
  for (int32_t outside : {-1, 2}) {
    try {
      script().Call<unity::Touch>(get, outside);
      // Reached only if the call returned instead of throwing.
      ADD_FAILURE() << "no exception for touch " << outside;
    } catch (const managed::ManagedException& e) {
      EXPECT_EQ(e.kind(), managed::ExceptionKind::kArgument) << outside;
    }
  }
}

// Each kind of input is set once, before the reset, and not again. What reads released afterwards
// was therefore released by the reset, and what comes back after Step was still held underneath.
TEST_F(KeysAndPointerTest, ResetInputAxesReleasesEverythingForTheRestOfTheFrame) {
  engine::PadState pad;
  pad.connected = true;
  pad.buttons = 0x1000;  // ButtonA
  pad.thumb_lx = 32767;
  eng().input().SetPad(0, pad);
  eng().input().SetKey(kLeftShift, true);
  eng().input().SetMouseButton(0, true);
  eng().input().SetMousePosition({5.0f, 6.0f, 0.0f});
  // The name is made as a new guest string for each call. "ButtonA" answers to bit 0x1000 of the
  // pad's buttons.
  const auto button = [&](const char* f) {
    return script().Call<bool>(Function(f), script().NewString("ButtonA"));
  };
  const auto axis = [&] {
    return script().Call<float>(Function("UnityEngine.Input::GetAxis(string)"),
                                script().NewString("LeftStickX1"));
  };
  // The inputs are seen working first; otherwise the false results after the reset would prove
  // nothing.
  EXPECT_TRUE(button("UnityEngine.Input::GetButtonDown(string)"));
  EXPECT_EQ(axis(), 1.0f);

  script().Call(Function("UnityEngine.Input::ResetInputAxes"));
  EXPECT_FALSE(button("UnityEngine.Input::GetButtonDown(string)"));
  EXPECT_FALSE(button("UnityEngine.Input::GetButton(string)"));
  EXPECT_FALSE(button("UnityEngine.Input::GetButtonUp(string)")) << "released, not gone up";
  EXPECT_EQ(axis(), 0.0f);
  EXPECT_FALSE(Key(kLeftShift));
  EXPECT_FALSE(KeyUp(kLeftShift));
  EXPECT_FALSE(Mouse(0));
  // The raw button word is cleared as well, not just the lookups by name.
  EXPECT_EQ(script().Call<int32_t>(Function("UnityEngine.Input::GetPadButtons(int)"), 0), 0);
  EXPECT_TRUE(script().Call<bool>(Function("UnityEngine.Input::IsPadConnected(int)"), 0))
      << "a pad stays connected";
  EXPECT_EQ(script().Call<unity::Vector3>(Function("UnityEngine.Input::get_mousePosition")).x.get(),
            5.0f)
      << "the pointer stays where it is";

  // Nothing is fed in again here. Held reads true and down false, so the reset must not make the
  // next frame take the button as newly pressed.
  Step();
  EXPECT_TRUE(button("UnityEngine.Input::GetButton(string)")) << "the next frame reads anew";
  EXPECT_FALSE(button("UnityEngine.Input::GetButtonDown(string)")) << "held since before";
  EXPECT_EQ(axis(), 1.0f);
  EXPECT_TRUE(Key(kLeftShift));
  EXPECT_FALSE(KeyDown(kLeftShift));
}

TEST_F(KeysAndPointerTest, ThePlatformIsTheConsolesUnlessATestSetsAnother) {
  const uint32_t platform = Function("UnityEngine.Application::get_platform");
  EXPECT_EQ(script().Call<int32_t>(platform), engine::kConsolePlatform);
  // The number comes back unchanged, so scripts can be shown any platform value.
  eng().set_platform(8);
  EXPECT_EQ(script().Call<int32_t>(platform), 8);
}

}  // namespace
}  // namespace engine_test
