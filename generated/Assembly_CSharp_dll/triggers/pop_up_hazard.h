// PopUpHazard: a danger that withdraws at start, pops back to its laid-out place after a delay
// (and is dangerous from then on), and destroys its own game object after its up time. Its clock
// runs on the game-scaled frame time.
#pragma once

#include "library.h"

struct PopUpHazard {
  managed::EngineObject header;
  be<float> popDistance;  // 0x10
  be<float> popDelay;     // 0x14: game-scaled seconds until it pops up
  Vector3 popDirection;   // 0x18: world space; its length scales the movement
  be<float> upTime;       // 0x24: game-scaled seconds it stays up
  be<float> timer;        // 0x28: countdown of the current phase
  bbool raised;           // 0x2C: popped up, dangerous
  uint8_t pad2D[3];       // 0x2D
};
GUEST_FIELD(PopUpHazard, popDistance, 0x10);
GUEST_FIELD(PopUpHazard, popDelay, 0x14);
GUEST_FIELD(PopUpHazard, popDirection, 0x18);
GUEST_FIELD(PopUpHazard, upTime, 0x24);
GUEST_FIELD(PopUpHazard, timer, 0x28);
GUEST_FIELD(PopUpHazard, raised, 0x2C);
GUEST_SIZE(PopUpHazard, 0x30);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/pop_up_hazard.functions.inc"
#include "script/fragment.h"
