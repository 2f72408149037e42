// MotorJumpSettings: the defaults of the ground motor's jumps.
#include "motor_jump_settings.h"

#include "engine_stubs.h"

// MotorJumpSettings::.ctor: jumping on, the two heights and the steep lean, no pending press and
// a jump straight up.
void MotorJumpSettings_ctor(Frame& f, gref<MotorJumpSettings> self) {
  self->jumpEnabled = true;
  self->jumpHeight = SlotFloat(f, kMjsJumpHeight);
  self->extraJumpHeight = SlotFloat(f, kMjsExtraJumpHeight);
  self->steepNormalLean = SlotFloat(f, kMjsSteepNormalLean);
  self->jumpPressTime = kNoJumpPress;
  self->jumpDirection = stub::Vector3_get_up(f);
}
