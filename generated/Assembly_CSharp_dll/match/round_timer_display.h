// RoundTimerDisplay: the on-screen round clock. While running it lowers the central manager's
// remaining time every frame by the frame time scaled by the manager's time factor, shows it as
// a rounded number and as the x scale of a bar, and below a threshold switches a warning effect
// on, tints the named parts and ticks. It is one of the manager's round objects; in mode 5 it
// hides itself at start. A level carries it or a CountdownTimer, never both.
#pragma once

#include "library.h"

struct RoundTimerDisplay {
  managed::EngineObject header;
  bref<Object> textHolder;     // 0x10: the child that carries the time text
  bref<Object> lowTimeEffect;  // 0x14: a behaviour on only while the time is low
  bref<Object> timeText;       // 0x18: the text component of textHolder
  bref<Object> timeBar;        // 0x1C: the part whose x scale shows the time left
  be<float> spareSetting;      // 0x20: read by nothing
  be<float> timeLeft;          // 0x24
  bbool running;               // 0x28
  uint8_t pad29[3];            // 0x29
  be<float> barFullScaleX;     // 0x2C
  be<float> barStartScaleX;    // 0x30
  be<float> barScaleZ;         // 0x34
  be<float> tickTimer;         // 0x38
};
GUEST_FIELD(RoundTimerDisplay, textHolder, 0x10);
GUEST_FIELD(RoundTimerDisplay, lowTimeEffect, 0x14);
GUEST_FIELD(RoundTimerDisplay, timeText, 0x18);
GUEST_FIELD(RoundTimerDisplay, timeBar, 0x1C);
GUEST_FIELD(RoundTimerDisplay, spareSetting, 0x20);
GUEST_FIELD(RoundTimerDisplay, timeLeft, 0x24);
GUEST_FIELD(RoundTimerDisplay, running, 0x28);
GUEST_FIELD(RoundTimerDisplay, barFullScaleX, 0x2C);
GUEST_FIELD(RoundTimerDisplay, barStartScaleX, 0x30);
GUEST_FIELD(RoundTimerDisplay, barScaleZ, 0x34);
GUEST_FIELD(RoundTimerDisplay, tickTimer, 0x38);
GUEST_SIZE(RoundTimerDisplay, 0x3C);

constexpr int32_t kRtdNoClockMode = 5;
constexpr int32_t kRtdTickSound = 33;

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "match/round_timer_display.functions.inc"
#include "script/fragment.h"
