// PlatformVelocityCoroutine: the motor it serves and a fresh enumerator for it.
#include "platform_velocity_coroutine.h"

#include "ground_motor.h"
#include "platform_velocity_enumerator.h"
#include "player/managed/object.h"

void PlatformVelocityCoroutine_ctor(Frame&, gref<PlatformVelocityCoroutine> self,
                                    gref<GroundMotor> motor) {
  self->motor = motor;
}

// PlatformVelocityCoroutine::CreateEnumerator: a new enumerator in state 0 for the same motor.
uint32_t PlatformVelocityCoroutine_CreateEnumerator(Frame& f,
                                                    gref<PlatformVelocityCoroutine> self) {
  const auto enumerator =
      managed::New<PlatformVelocityEnumerator>(SlotClass(f, kFpClassPlatformVelocityEnumerator));
  fn::PlatformVelocityEnumerator_ctor(f, enumerator, self->motor);
  return enumerator.address;
}
