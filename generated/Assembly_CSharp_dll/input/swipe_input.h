// SwipeInput: turns one drag of the first touch (on the touch platforms) or of mouse button 0 into
// one of the four stick direction bits of a button word. A plain singleton; its owner runs Update
// once per frame and reads the result.
#pragma once

#include "input/button_state.h"
#include "library.h"

struct SwipeInput {
  Object header;
  unity::Vector2 swipeStart;      // 0x08: where the current drag began
  unity::Vector2 swipeEnd;        // 0x10: where the last drag ended
  unity::Vector2 swipeDirection;  // 0x18: normalised start - end of the last drag
  be<int32_t> swipeState;         // 0x20: 0 none, 1 to 4 the direction class
  ButtonState buttonState;        // 0x24: its button word holds the direction bit
};
GUEST_FIELD(SwipeInput, swipeStart, 0x08);
GUEST_FIELD(SwipeInput, swipeEnd, 0x10);
GUEST_FIELD(SwipeInput, swipeDirection, 0x18);
GUEST_FIELD(SwipeInput, swipeState, 0x20);
GUEST_FIELD(SwipeInput, buttonState, 0x24);
GUEST_SIZE(SwipeInput, 0x30);

struct SwipeInputStatics {
  bref<SwipeInput> instance;  // 0x00
};
GUEST_FIELD(SwipeInputStatics, instance, 0x00);
GUEST_SIZE(SwipeInputStatics, 0x04);

// The platform identifiers that follow the first touch; elsewhere the mouse.
constexpr int32_t kSwipeTouchPlatformA = 8;
constexpr int32_t kSwipeTouchPlatformB = 11;
constexpr int32_t kSwipeTouchBegan = 0;
constexpr int32_t kSwipeTouchEnded = 3;
// The button-word bit of each direction class 1 to 4.
constexpr int32_t kSwipeStateBits[5] = {0, 0x1000, 0x2000, 0x8000, 0x4000};

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "input/swipe_input.functions.inc"
#include "script/fragment.h"
