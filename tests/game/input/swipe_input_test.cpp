// SwipeInput through its guest entries on the engine's own mouse and touches: the direction
// classes of a drag, the bit in the word and its clearing, the one-shot state and direction, and
// the touch path of the touch platforms.
#include "input/swipe_input.h"

#include <cmath>
#include <vector>

#include "engine_game_fixture.h"
#include "player/engine/engine.h"

namespace game_test {
namespace {

// Runs drags through SwipeInput's guest functions and checks what they leave behind: the state
// number, the normalised direction and the button word. A test sets the mouse or the touches,
// calls Update, then reads the shared instance. A press empties the word but keeps the last state;
// the release takes start minus end and sets state, direction and bit. Press and release therefore
// need an Update each, in that order.
class SwipeInputTest : public EngineGameFixture {
 protected:
  gref<SwipeInput> Swipe() { return script().Call<gref<SwipeInput>>(fn::SwipeInput_get_Instance); }
  void Update() {
    script().Call(fn::SwipeInput_Update, Swipe());
    // EndFrame follows the guest update, so a button change counts as a press or release for that
    // one update and the next sees the button merely held or up.
    eng().input().EndFrame();
  }
  // A mouse drag over two frames: button 0 goes down at `from` and up at `to`.
  void MouseDrag(engine::Vec3 from, engine::Vec3 to) {
    eng().input().SetMousePosition(from);
    eng().input().SetMouseButton(0, true);
    Update();
    eng().input().SetMousePosition(to);
    eng().input().SetMouseButton(0, false);
    Update();
  }
  int32_t Word() { return script().Call<int32_t>(fn::SwipeInput_GetSwipeButtons, Swipe()); }
  static engine::TouchState Touch(float x, float y, engine::TouchPhase phase, int32_t finger = 0) {
    engine::TouchState t;
    t.finger_id = finger;
    t.x = x;
    t.y = y;
    t.phase = phase;
    return t;
  }
};

TEST_F(SwipeInputTest, ADragIsClassifiedByTheVectorFromItsEndToItsStart) {
  struct Case {
    const char* name;
    engine::Vec3 from, to;
    int32_t state, word;
    float x, y;
  };
  const float h = static_cast<float>(std::sqrt(0.5));
  const Case cases[] = {
      {"ends to the left: x positive", {100, 50, 0}, {40, 50, 0}, 4, 0x4000, 1, 0},
      {"ends to the right", {40, 50, 0}, {100, 50, 0}, 3, 0x8000, -1, 0},
      {"ends lower", {70, 100, 0}, {70, 20, 0}, 2, 0x2000, 0, 1},
      {"ends higher", {70, 20, 0}, {70, 100, 0}, 1, 0x1000, 0, -1},
      {"diagonal: x is tested first", {100, 100, 0}, {0, 0, 0}, 4, 0x4000, h, h},
      {"no movement: none, the fallback direction", {5, 5, 0}, {5, 5, 0}, 0, 0, 0, 0},
  };
  // The rows share one instance, so each press has to clear the bit of the row before. In the
  // first row (100, 50) - (40, 50) = (60, 0), normalised (1, 0), which gives state 4 and bit
  // 0x4000. The last row also shows that a drag without length replaces the diagonal's state 4
  // with 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseDrag(c.from, c.to);
    EXPECT_EQ(Swipe()->swipeState.get(), c.state);
    EXPECT_EQ(Word(), c.word);
    EXPECT_NEAR(Swipe()->swipeDirection.x.get(), c.x, 1e-6);
    EXPECT_NEAR(Swipe()->swipeDirection.y.get(), c.y, 1e-6);
    EXPECT_EQ(Swipe()->swipeStart.x.get(), c.from.x);
    EXPECT_EQ(Swipe()->swipeEnd.y.get(), c.to.y);
  }
}

TEST_F(SwipeInputTest, TheNextDragClearsTheBitAndAStillDragClearsTheWord) {
  MouseDrag({100, 50, 0}, {40, 50, 0});
  ASSERT_EQ(Word(), 0x4000);
  // The position is not set again, so this press falls at (40, 50), where the first drag ended.
  eng().input().SetMouseButton(0, true);
  Update();
  EXPECT_EQ(Word(), 0) << "a drag begins: the word is cleared";
  EXPECT_EQ(Swipe()->swipeState.get(), 4) << "the state is the last finished drag's";
  Update();  // held: nothing changes
  EXPECT_EQ(Word(), 0);
  // The apply step adds its bit to what the word holds.
  Swipe()->buttonState.buttons = 0x1;
  eng().input().SetMousePosition({0, 0, 0});
  eng().input().SetMouseButton(0, false);
  Update();
  EXPECT_EQ(Word(), 0x1 | 0x4000) << "from (100, 50) to (0, 0)";
  MouseDrag({5, 5, 0}, {5, 5, 0});
  EXPECT_EQ(Word(), 0);
}

TEST_F(SwipeInputTest, StateAndDirectionAreTakenOnce) {
  MouseDrag({70, 100, 0}, {70, 20, 0});
  EXPECT_EQ(script().Call<int32_t>(fn::SwipeInput_TakeState, Swipe()), 2);
  EXPECT_EQ(script().Call<int32_t>(fn::SwipeInput_TakeState, Swipe()), 0);
  EXPECT_EQ(Word(), 0x2000) << "taking the state leaves the word";
  const unity::Vector2 d = script().Call<unity::Vector2>(fn::SwipeInput_TakeDirection, Swipe());
  EXPECT_EQ(d.y.get(), 1.0f);
  const unity::Vector2 again = script().Call<unity::Vector2>(fn::SwipeInput_TakeDirection, Swipe());
  EXPECT_EQ(again.x.get(), 0.0f);
  EXPECT_EQ(again.y.get(), 0.0f) << "the reset direction";
  MouseDrag({70, 20, 0}, {70, 100, 0});
  // ClearState leaves the word alone. The word holds 0x1000 without the first drag's 0x2000, which
  // the second press removed.
  script().Call(fn::SwipeInput_ClearState, Swipe());
  EXPECT_EQ(Swipe()->swipeState.get(), 0);
  EXPECT_EQ(Word(), 0x1000);
}

TEST_F(SwipeInputTest, TouchPlatformsFollowTheFirstTouchOnly) {
  for (int32_t platform : {8, 11}) {
    SCOPED_TRACE(platform);
    eng().set_platform(platform);
    // If the second entry were read, its end at (0, 0) against the start (100, 50) would set
    // 0x4000. On the second pass the word still holds 0x4000 here, so the 0 expected below also
    // proves that a began touch clears it.
    eng().input().SetTouches(
        {Touch(100, 50, engine::TouchPhase::kBegan), Touch(0, 0, engine::TouchPhase::kEnded, 1)});
    Update();
    EXPECT_EQ(Swipe()->swipeStart.x.get(), 100.0f);
    EXPECT_EQ(Word(), 0) << "the second finger's end is not looked at";
    eng().input().SetTouches({Touch(60, 50, engine::TouchPhase::kMoved)});
    Update();
    EXPECT_EQ(Swipe()->swipeState.get(), 0) << "a moving touch changes nothing";
    eng().input().SetTouches({Touch(40, 50, engine::TouchPhase::kEnded)});
    Update();
    EXPECT_EQ(Swipe()->swipeState.get(), 4);
    EXPECT_EQ(Word(), 0x4000);
    eng().input().SetTouches({});
    Update();
    EXPECT_EQ(Word(), 0x4000) << "no touch: nothing changes";
    // The next pass expects state 0 after its moving touch, so this drag's 4 is removed here. The
    // word keeps 0x4000 for the mouse check after the loop.
    script().Call(fn::SwipeInput_ClearState, Swipe());
  }
  // Elsewhere the mouse decides and touches are ignored.
  eng().set_platform(7);
  // Read as a touch, this would clear the word; the surviving 0x4000 shows that it was ignored.
  eng().input().SetTouches({Touch(0, 0, engine::TouchPhase::kBegan)});
  Update();
  EXPECT_EQ(Word(), 0x4000);
}

}  // namespace
}  // namespace game_test
