// SwipeInput: a drag begins when the first touch begins or mouse button 0 goes down (the word is
// cleared and the start point kept) and ends when the touch ends or the button goes up; the
// vector from the end to the start, normalised, is classified into a direction class and its bit.
#include "input/swipe_input.h"

#include "engine_stubs.h"
#include "player/managed/object.h"

namespace {

unity::Vector2 TouchPosition(Frame& f) {
  return stub::Touch_get_position(f, f.AllocValue(stub::Input_GetTouch(f, 0)));
}

int32_t TouchPhase(Frame& f) {
  return stub::Touch_get_phase(f, f.AllocValue(stub::Input_GetTouch(f, 0)));
}

}  // namespace

void SwipeInput_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassSwipeInput);
  const gref<SwipeInput> instance = managed::New<SwipeInput>(cls);
  fn::SwipeInput_ctor(f, instance);
  script::Statics<SwipeInputStatics>(f, cls)->instance = instance;
}

// The base constructor only.
void SwipeInput_ctor(Frame&, gref<SwipeInput>) {}

gref<SwipeInput> SwipeInput_get_Instance(Frame& f) {
  return script::Statics<SwipeInputStatics>(f, SlotClass(f, kClassSwipeInput))->instance;
}

void SwipeInput_Update(Frame& f, gref<SwipeInput> self) {
  if (stub::Application_get_platform(f) == kSwipeTouchPlatformA ||
      stub::Application_get_platform(f) == kSwipeTouchPlatformB) {
    fn::SwipeInput_UpdateTouch(f, self);
  } else {
    fn::SwipeInput_UpdateMouse(f, self);
  }
}

// Only touch 0 decides; a touch that moves or rests changes nothing.
void SwipeInput_UpdateTouch(Frame& f, gref<SwipeInput> self) {
  if (!(stub::Input_get_touchCount(f) > 0)) return;
  if (TouchPhase(f) == kSwipeTouchBegan) {
    self->buttonState.buttons = 0;
    self->swipeStart = TouchPosition(f);
    return;
  }
  if (TouchPhase(f) != kSwipeTouchEnded) return;
  self->swipeEnd = TouchPosition(f);
  fn::SwipeInput_ComputeDirection(f, self, self->swipeStart, self->swipeEnd);
  fn::SwipeInput_ApplyDirection(f, self);
}

void SwipeInput_UpdateMouse(Frame& f, gref<SwipeInput> self) {
  if (stub::Input_GetMouseButtonDown(f, 0)) {
    self->buttonState.buttons = 0;
    self->swipeStart.x = stub::Input_get_mousePosition(f).x;
    self->swipeStart.y = stub::Input_get_mousePosition(f).y;
  } else if (stub::Input_GetMouseButtonUp(f, 0)) {
    self->swipeEnd.x = stub::Input_get_mousePosition(f).x;
    self->swipeEnd.y = stub::Input_get_mousePosition(f).y;
    fn::SwipeInput_ComputeDirection(f, self, self->swipeStart, self->swipeEnd);
    fn::SwipeInput_ApplyDirection(f, self);
  }
}

// The classes in their order: right of d1 (4), left of d2 (3), above d3 (2), below d4 (1); the
// comparisons are strict and made in double precision.
void SwipeInput_ComputeDirection(Frame& f, gref<SwipeInput> self, unity::Vector2 start,
                                 unity::Vector2 end) {
  const unity::Vector2 v = stub::Vector2_op_Subtraction(f, start, end);
  self->swipeDirection = stub::Vector2_get_normalized(f, f.AllocValue(v));
  const double x = script::Widen(self->swipeDirection.x);
  const double y = script::Widen(self->swipeDirection.y);
  if (x > script::Widen(SlotFloat(f, kSwipeRightOver))) {
    self->swipeState = 4;
  } else if (x < script::Widen(SlotFloat(f, kSwipeLeftUnder))) {
    self->swipeState = 3;
  } else if (y > script::Widen(SlotFloat(f, kSwipeUpOver))) {
    self->swipeState = 2;
  } else if (y < script::Widen(SlotFloat(f, kSwipeDownUnder))) {
    self->swipeState = 1;
  } else {
    self->swipeState = 0;
    self->swipeDirection =
        unity::Vector2{SlotFloat(f, kSwipeFallback), SlotFloat(f, kSwipeFallback + 1)};
  }
}

// State 0 clears the word; 1 to 4 add their bit; any other state leaves the word as it is.
void SwipeInput_ApplyDirection(Frame&, gref<SwipeInput> self) {
  const int32_t state = self->swipeState;
  if (state == 0) {
    self->buttonState.buttons = 0;
  } else if (state >= 1 && state <= 4) {
    self->buttonState.buttons = self->buttonState.buttons | kSwipeStateBits[state];
  }
}

int32_t SwipeInput_GetSwipeButtons(Frame&, gref<SwipeInput> self) {
  return self->buttonState.buttons;
}

int32_t SwipeInput_TakeState(Frame&, gref<SwipeInput> self) {
  const int32_t state = self->swipeState;
  self->swipeState = 0;
  return state;
}

unity::Vector2 SwipeInput_TakeDirection(Frame& f, gref<SwipeInput> self) {
  const unity::Vector2 direction = self->swipeDirection;
  self->swipeDirection = unity::Vector2{SlotFloat(f, kSwipeReset), SlotFloat(f, kSwipeReset + 1)};
  return direction;
}

void SwipeInput_ClearState(Frame&, gref<SwipeInput> self) { self->swipeState = 0; }
