// TriggerOccupantList: the behaviour on a moving carrier's trigger that keeps the player-tagged
// objects inside it and carries them along. A player entering is listed by its RotationFollower,
// marked carried and, inside a band of depths, snapped onto a whole-number x; leaving, it is no
// longer carried and leaves the list. The carrier's tracker hands its travel to CarryOccupants
// after each advance. A non-player leaving with a DivingFloater makes that floater sink.
#pragma once

#include "library.h"

struct TriggerOccupantList {
  managed::EngineObject header;
  bref<managed::List> Occupants;  // 0x10: ICarriedObjects, in order of entry; repeats allowed
  bbool PinToTrigger;             // 0x14: pin the occupants instead of moving and turning them
  uint8_t pad15[3];               // 0x15
};
GUEST_FIELD(TriggerOccupantList, Occupants, 0x10);
GUEST_FIELD(TriggerOccupantList, PinToTrigger, 0x14);
GUEST_SIZE(TriggerOccupantList, 0x18);

struct TriggerOccupantListStatics {
  Colour TriggerBoxColour;  // 0x00
};
GUEST_SIZE(TriggerOccupantListStatics, 16);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "carriers/trigger_occupant_list.functions.inc"
#include "script/fragment.h"
