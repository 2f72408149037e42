// SpringJointDragger: the behaviour that lets the mouse pointer grab a physics body: a press of
// button 0 that hits a body that is not kinematic hooks it to the spring joint of a carrier object
// of the dragger's own and starts the drag coroutine, which moves the carrier along the pointer's
// ray while the button is held and lets the body go, its drag values restored, on release.
#pragma once

#include "library.h"

struct SpringJointDragger {
  managed::EngineObject header;
  bref<Object> dragJoint;        // 0x10: the carrier object's SpringJoint
  be<float> springStrength;      // 0x14
  be<float> springDamping;       // 0x18
  be<float> heldDrag;            // 0x1C
  be<float> heldAngularDrag;     // 0x20
  be<float> jointMaxDistance;    // 0x24
  bbool anchorAtCentreOfMass;    // 0x28
  uint8_t pad29[3];
};
GUEST_FIELD(SpringJointDragger, dragJoint, 0x10);
GUEST_FIELD(SpringJointDragger, springStrength, 0x14);
GUEST_FIELD(SpringJointDragger, springDamping, 0x18);
GUEST_FIELD(SpringJointDragger, heldDrag, 0x1C);
GUEST_FIELD(SpringJointDragger, heldAngularDrag, 0x20);
GUEST_FIELD(SpringJointDragger, jointMaxDistance, 0x24);
GUEST_FIELD(SpringJointDragger, anchorAtCentreOfMass, 0x28);
GUEST_SIZE(SpringJointDragger, 0x2C);

inline constexpr uint32_t kSlotSjdPickCamera = 0x38;
inline constexpr uint32_t kSlotSjdDragWithPointer = 0x3C;
inline constexpr uint32_t kSlotSjdFrameUpdate = 0x40;

// The mouse button that grabs.
inline constexpr int32_t kDragButton = 0;

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "spring_joint_dragger.functions.inc"
#include "script/fragment.h"
