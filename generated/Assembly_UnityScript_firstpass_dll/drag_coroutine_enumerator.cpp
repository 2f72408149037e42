// DragCoroutineEnumerator: one step of a drag per frame.
#include "drag_coroutine_enumerator.h"

#include "engine_stubs.h"
#include "script/calls.h"
#include "spring_joint_dragger.h"

namespace {

// Runs a drag as a resumable state machine in which true asks for another call and false ends it.
// The first call sets up and falls straight through to the button test, where later calls resume.
// The body is looked up through the owner's joint at each use, while its original drag values wait
// in the enumerator for the release.
constexpr int32_t kHolding = 2;

uint32_t ConnectedBody(Frame& f, gref<SpringJointDragger> owner) {
  return stub::Joint_get_connectedBody(f, owner->dragJoint);
}

}  // namespace

void DragCoroutineEnumerator_ctor(Frame&, gref<DragCoroutineEnumerator> self) { self->state = 0; }

// DragCoroutineEnumerator::Advance: finished (1) stays finished; holding (2) goes to the hold
// test; any other state starts the drag (the body's drag values saved and replaced, the camera
// picked) and then holds.
bool DragCoroutineEnumerator_Advance(Frame& f, gref<DragCoroutineEnumerator> self) {
  const gref<SpringJointDragger> owner = self->dragOwner;
  if (self->state == kEnumeratorFinished) return false;
  if (self->state != kHolding) {
    // Both originals must be read before the held values overwrite them, or the release would
    // restore the wrong ones.
    self->savedDrag = stub::Rigidbody_get_drag(f, ConnectedBody(f, owner));
    self->savedAngularDrag = stub::Rigidbody_get_angularDrag(f, ConnectedBody(f, owner));
    stub::Rigidbody_set_drag(f, ConnectedBody(f, owner), owner->heldDrag);
    stub::Rigidbody_set_angularDrag(f, ConnectedBody(f, owner), owner->heldAngularDrag);
    self->dragCamera = gref<Object>(script::CallVirtual<uint32_t>(f, owner, kSlotSjdPickCamera));
  }
  if (stub::Input_GetMouseButton(f, kDragButton)) {
    self->pointerRay =
        stub::Camera_ScreenPointToRay(f, self->dragCamera, stub::Input_get_mousePosition(f));
    // Only the joint's transform is moved; the body follows through the joint.
    stub::Transform_set_position(f, stub::Component_get_transform(f, owner->dragJoint),
                                 RayPoint(f, self->pointerRay, self->holdDistance));
    self->state = kHolding;
    // Unity resumes a coroutine that yields null on the next frame.
    self->current = gref<Object>();
    return true;
  }
  // Unity's object test is also false for a destroyed body, which skips the restore.
  if (stub::Object_op_Implicit(f, ConnectedBody(f, owner))) {
    stub::Rigidbody_set_drag(f, ConnectedBody(f, owner), self->savedDrag);
    stub::Rigidbody_set_angularDrag(f, ConnectedBody(f, owner), self->savedAngularDrag);
    // Clearing comes last because the restoring calls find the body through this joint.
    stub::Joint_set_connectedBody(f, owner->dragJoint, 0u);
  }
  fn::ScriptEnumerator_Finish(f, self.as<ScriptEnumerator>(), kEnumeratorFinished);
  self->current = gref<Object>();
  return false;
}
