// MotorPlatformSettings: platform support on, platform velocity carried into the air and kept.
#include "motor_platform_settings.h"

// MotorPlatformSettings::.ctor: only the two settings; the anchor state starts zero.
void MotorPlatformSettings_ctor(Frame&, gref<MotorPlatformSettings> self) {
  self->platformEnabled = true;
  self->transferMode = kTransferAndKeep;
}
