// MotorSlideSettings: how the ground motor slides down ground that is too steep (plain class).
#pragma once

#include "library.h"

struct MotorSlideSettings {
  Object header;
  bbool slideEnabled;            // 0x08: read by the sliding query only
  uint8_t pad09[3];
  be<float> slideSpeed;          // 0x0C
  be<float> slideSteerFactor;    // 0x10: share of the input across the slope
  be<float> slideSpeedFactor;    // 0x14: share of the input along the slope
};
GUEST_FIELD(MotorSlideSettings, slideEnabled, 0x08);
GUEST_FIELD(MotorSlideSettings, slideSpeed, 0x0C);
GUEST_FIELD(MotorSlideSettings, slideSteerFactor, 0x10);
GUEST_FIELD(MotorSlideSettings, slideSpeedFactor, 0x14);
GUEST_SIZE(MotorSlideSettings, 0x18);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "motor_slide_settings.functions.inc"
#include "script/fragment.h"
