// PlatformVelocityEnumerator: one resume step of the platform velocity coroutine per call.
#include "platform_velocity_enumerator.h"

#include "engine_stubs.h"
#include "ground_motor.h"
#include "motor_movement_settings.h"
#include "motor_platform_settings.h"
#include "player/managed/box.h"
#include "player/managed/object.h"

namespace {

// The character's velocity less the platform's, both as they are now.
void SubtractPlatformVelocity(Frame& f, gref<GroundMotor> motor) {
  const gref<MotorMovementSettings> m = motor->movementSettings;
  m->currentVelocity = stub::Vector3_op_Subtraction(f, m->currentVelocity,
                                                    motor->platformSettings->platformVelocity);
}

uint32_t NewFixedStepWait(Frame& f) {
  return managed::NewObject(SlotClass(f, kFpClassWaitForFixedUpdate));
}

}  // namespace

void PlatformVelocityEnumerator_ctor(Frame&, gref<PlatformVelocityEnumerator> self,
                                     gref<GroundMotor> motor) {
  self->state = 0;
  self->motor = motor;
}

// PlatformVelocityEnumerator::Advance: by the resume state (0 first; 2 and 3 the fixed-step
// waits; 4 the one-frame wait; 1 finished).
bool PlatformVelocityEnumerator_Advance(Frame& f, gref<PlatformVelocityEnumerator> self) {
  const gref<GroundMotor> motor = self->motor;
  switch (self->state) {
    case 0: {
      const gref<MotorPlatformSettings> p = motor->platformSettings;
      if (!p->platformEnabled) break;
      if (p->transferMode != kTransferOnLeave && p->transferMode != kTransferAndKeep) break;
      if (p->platformChanged) {
        self->savedPlatform = p->currentPlatform.get();
        self->current = gref<Object>(NewFixedStepWait(f));
        self->state = 2;
        return true;
      }
      SubtractPlatformVelocity(f, motor);
      break;
    }
    case 2:
      self->current = gref<Object>(NewFixedStepWait(f));
      self->state = 3;
      return true;
    case 3:
      if (motor->isGrounded &&
          stub::Object_op_Equality(f, self->savedPlatform, motor->platformSettings->currentPlatform)) {
        self->current = gref<Object>(managed::BoxInt32(1));
        self->state = 4;
        return true;
      }
      SubtractPlatformVelocity(f, motor);
      break;
    case 4:
      SubtractPlatformVelocity(f, motor);
      break;
    default:  // finished (1), or a state no step makes
      return false;
  }
  fn::ScriptEnumerator_Finish(f, self.as<ScriptEnumerator>(), kEnumeratorFinished);
  return false;
}
