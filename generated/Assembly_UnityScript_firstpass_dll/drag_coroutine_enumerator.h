// DragCoroutineEnumerator: the steps of a drag: the body's drag values saved and replaced and the
// camera picked once, then each frame while the button is held the carrier moved to the hold
// distance along the pointer's ray, and on release the drag values restored and the body let go.
#pragma once

#include "engine_values.h"
#include "library.h"
#include "script_enumerator.h"

struct SpringJointDragger;

struct DragCoroutineEnumerator {
  Object header;
  bref<Object> current;                // 0x08 (ScriptEnumerator): never yields a value
  be<int32_t> state;                   // 0x0C (ScriptEnumerator): 0, 2 holding, 1 finished
  bref<Object> dragCamera;             // 0x10: the Camera picked at the start
  bref<SpringJointDragger> dragOwner;  // 0x14
  be<float> savedDrag;                 // 0x18
  be<float> savedAngularDrag;          // 0x1C
  Ray pointerRay;                      // 0x20: the last pointer ray
  be<float> holdDistance;              // 0x38
};
GUEST_FIELD(DragCoroutineEnumerator, current, 0x08);
GUEST_FIELD(DragCoroutineEnumerator, state, 0x0C);
GUEST_FIELD(DragCoroutineEnumerator, dragCamera, 0x10);
GUEST_FIELD(DragCoroutineEnumerator, dragOwner, 0x14);
GUEST_FIELD(DragCoroutineEnumerator, savedDrag, 0x18);
GUEST_FIELD(DragCoroutineEnumerator, savedAngularDrag, 0x1C);
GUEST_FIELD(DragCoroutineEnumerator, pointerRay, 0x20);
GUEST_FIELD(DragCoroutineEnumerator, holdDistance, 0x38);
GUEST_SIZE(DragCoroutineEnumerator, 0x3C);

#define FN_LIBRARY kAssemblyUnityScriptFirstpass
#define FN_FRAGMENT "drag_coroutine_enumerator.functions.inc"
#include "script/fragment.h"
