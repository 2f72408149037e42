// MotorSlideSettings: sliding reported, at speed 15, with the input's two shares.
#include "motor_slide_settings.h"

// MotorSlideSettings::.ctor.
void MotorSlideSettings_ctor(Frame& f, gref<MotorSlideSettings> self) {
  self->slideEnabled = true;
  self->slideSpeed = 15.0f;
  self->slideSteerFactor = SlotFloat(f, kMssSlideSteerFactor);
  self->slideSpeedFactor = SlotFloat(f, kMssSlideSpeedFactor);
}
