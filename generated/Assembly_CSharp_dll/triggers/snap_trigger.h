// SnapTrigger: moves whatever enters its volume with its tag onto its target: a player character
// through the character's own placement, any other object by its transform. A listener of the
// central manager that reacts to none of its events.
#pragma once

#include "library.h"

struct SnapTrigger {
  managed::EngineObject header;
  bref<managed::String> snapTag;  // 0x10: the tag an entering object must carry
  bref<Object> snapTarget;        // 0x14: a component whose transform is the snap pose
};
GUEST_FIELD(SnapTrigger, snapTag, 0x10);
GUEST_FIELD(SnapTrigger, snapTarget, 0x14);
GUEST_SIZE(SnapTrigger, 0x18);

#define FN_LIBRARY kAssemblyCSharp
#define FN_FRAGMENT "triggers/snap_trigger.functions.inc"
#include "script/fragment.h"
