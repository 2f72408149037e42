// SpringJointDragger: the drag start on a press, the camera it picks, and the coroutine method.
#include "spring_joint_dragger.h"

#include "drag_coroutine.h"
#include "engine_stubs.h"
#include "player/managed/box.h"
#include "player/managed/class.h"
#include "player/managed/object.h"
#include "script/calls.h"

namespace {

constexpr float kPickDistance = 100.0f;

}  // namespace

// SpringJointDragger::.ctor: the five float defaults; no joint, anchored at the hit point.
void SpringJointDragger_ctor(Frame& f, gref<SpringJointDragger> self) {
  self->springStrength = SlotFloat(f, kSjdSpringStrength);
  self->springDamping = SlotFloat(f, kSjdSpringDamping);
  self->heldDrag = SlotFloat(f, kSjdHeldDrag);
  self->heldAngularDrag = SlotFloat(f, kSjdHeldAngularDrag);
  self->jointMaxDistance = SlotFloat(f, kSjdJointMaxDistance);
}

// SpringJointDragger::FrameUpdate: on a press of the drag button, the pointer's ray from the
// picked camera; a hit body that is not kinematic is hooked to the joint (the carrier object made
// when there is none), the carrier placed at the hit, the joint set up, and the drag coroutine
// started by name with the hit distance.
void SpringJointDragger_FrameUpdate(Frame& f, gref<SpringJointDragger> self) {
  if (!stub::Input_GetMouseButtonDown(f, kDragButton)) return;
  const uint32_t camera = script::CallVirtual<uint32_t>(f, self, kSlotSjdPickCamera);
  const Ray ray = stub::Camera_ScreenPointToRay(f, camera, stub::Input_get_mousePosition(f));
  const uint32_t hit = f.AllocValue(RaycastHit{});
  if (!stub::Physics_RaycastRay(f, ray, hit, kPickDistance)) return;
  const uint32_t body = stub::RaycastHit_get_rigidbody(f, hit);
  if (!stub::Object_op_Implicit(f, body)) return;
  if (stub::Rigidbody_get_isKinematic(f, body)) return;
  if (!stub::Object_op_Implicit(f, self->dragJoint)) {
    const uint32_t carrier = stub::GameObject_Create(f, SlotString(f, kSjdCarrierName));
    const uint32_t carrier_body =
        stub::GameObject_AddComponentByName(f, carrier, SlotString(f, kSjdRigidbodyType));
    const ClassHandle joint_class = SlotClass(f, kFpClassSpringJoint);
    self->dragJoint = gref<Object>(managed::CastClass(
        stub::GameObject_AddComponentByName(f, carrier, SlotString(f, kSjdSpringJointType)),
        joint_class));
    stub::Rigidbody_set_isKinematic(f, carrier_body, true);
  }
  const gref<Object> joint = self->dragJoint;
  stub::Transform_set_position(f, stub::Component_get_transform(f, joint),
                               stub::RaycastHit_get_point(f, hit));
  if (self->anchorAtCentreOfMass) {
    const Vector3 centre = stub::Vector3_op_Addition(
        f,
        stub::Transform_TransformDirection(f, stub::Component_get_transform(f, self),
                                           stub::Rigidbody_get_centerOfMass(f, body)),
        stub::Transform_get_position(f, stub::Component_get_transform(f, body)));
    stub::Joint_set_anchor(
        f, joint,
        stub::Transform_InverseTransformPoint(f, stub::Component_get_transform(f, joint), centre));
  } else {
    stub::Joint_set_anchor(f, joint, stub::Vector3_get_zero(f));
  }
  stub::SpringJoint_set_spring(f, joint, self->springStrength);
  stub::SpringJoint_set_damper(f, joint, self->springDamping);
  stub::SpringJoint_set_maxDistance(f, joint, self->jointMaxDistance);
  stub::Joint_set_connectedBody(f, joint, body);
  stub::MonoBehaviour_StartCoroutineByName(f, self, SlotString(f, kSjdCoroutineName),
                                           managed::BoxSingle(stub::RaycastHit_get_distance(f, hit)));
}

// SpringJointDragger::DragWithPointer: the enumerator of a new drag coroutine at that distance.
uint32_t SpringJointDragger_DragWithPointer(Frame& f, gref<SpringJointDragger> self,
                                            float hold_distance) {
  const auto coroutine = managed::New<DragCoroutine>(SlotClass(f, kFpClassDragCoroutine));
  fn::DragCoroutine_ctor(f, coroutine, self, hold_distance);
  return fn::DragCoroutine_CreateEnumerator(f, coroutine);
}

// SpringJointDragger::PickCamera: the own camera when there is one, else the main camera.
uint32_t SpringJointDragger_PickCamera(Frame& f, gref<SpringJointDragger> self) {
  const uint32_t own = stub::Component_get_camera(f, self);
  if (stub::Object_op_Implicit(f, own)) return own;
  return stub::Camera_get_main(f);
}
