// DragCoroutine: the spring-joint dragger's drag coroutine: its owner and the distance along the
// pointer ray at which the carrier is held; it makes the enumerator (plain class).
#pragma once

#include "library.h"

struct SpringJointDragger;

struct DragCoroutine {
  Object header;
  bref<SpringJointDragger> dragOwner;  // 0x08
  be<float> holdDistance;              // 0x0C
};
GUEST_FIELD(DragCoroutine, dragOwner, 0x08);
GUEST_FIELD(DragCoroutine, holdDistance, 0x0C);
GUEST_SIZE(DragCoroutine, 0x10);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "drag_coroutine.functions.inc"
#include "script/fragment.h"
