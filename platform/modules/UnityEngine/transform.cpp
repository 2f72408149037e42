// UnityEngine.Transform: world position and rotation, lossy scale, the parent and the children;
// turning, moving and looking, Euler angles, the own axes and the conversions between the
// transform's own space and the world's.
#include "player/managed/exception.h"
#include "unity_engine.h"

// Carries transform calls from script code to the scene, which does the world-space work. Each
// call resolves its wrapper through NeedTransform, which takes a game object's wrapper too, and
// converts vectors, rotations and matrices between the guest's types and the engine's on the way
// in and out. World values go through the scene, while the local Euler angles read and write the
// transform's own rotation field. The shorter forms of turning, moving and looking leave out the
// space or the up vector and so rely on the scene's defaults.
Vector3 Transform_get_position(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldPosition(&NeedTransform(self)));
}

void Transform_set_position(Frame&, uint32_t self, Vector3 value) {
  Current().scene().SetWorldPosition(&NeedTransform(self), FromGuest(value));
}

Vector3 Transform_get_lossyScale(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldScale(&NeedTransform(self)));
}

Quaternion Transform_get_rotation(Frame&, uint32_t self) {
  return ToGuest(Current().scene().WorldRotation(&NeedTransform(self)));
}

void Transform_set_rotation(Frame&, uint32_t self, Quaternion value) {
  Current().scene().SetWorldRotation(&NeedTransform(self), FromGuest(value));
}

void Transform_SetParent(Frame&, uint32_t self, uint32_t parent, bool keep_world) {
  engine::Transform& t = NeedTransform(self);
  // Both transforms are resolved before the scene is changed, so a parent that does not resolve
  // raises with the old link intact; 0 passes a null parent.
  engine::Transform* p = parent ? &NeedTransform(parent) : nullptr;
  Current().scene().SetParent(&t, p, keep_world);
}

void Transform_set_parent(Frame& f, uint32_t self, uint32_t parent) {
  // Keeping the world placement means that the local values are what change to suit the new
  // parent.
  Transform_SetParent(f, self, parent, true);
}

uint32_t Transform_get_root(Frame&, uint32_t self) {
  return Wrap(Current().scene().Root(&NeedTransform(self)));
}

int32_t Transform_get_childCount(Frame&, uint32_t self) {
  // Counts the same list that Transform_GetChild indexes, so valid indices run from 0 to this
  // count less one.
  return static_cast<int32_t>(NeedTransform(self).children.size());
}

uint32_t Transform_GetChild(Frame&, uint32_t self, int32_t index) {
  const auto& children = NeedTransform(self).children;
  // The cast folds both bounds into one test: -1 becomes 4294967295, which lies past the end of
  // the list, so a negative index raises like one that is too large.
  if (static_cast<uint32_t>(index) >= children.size()) managed::ThrowIndexOutOfRange();
  return Wrap(children[static_cast<uint32_t>(index)]);
}

// --- Turning, moving and the transform's own space ---

namespace {
// Space.World is 0, Space.Self 1.
bool IsSelfSpace(int32_t space) { return space != 0; }
}  // namespace

void Transform_Rotate(Frame&, uint32_t self, Vector3 euler_angles) {
  Current().scene().Rotate(&NeedTransform(self), FromGuest(euler_angles));
}

void Transform_RotateSpace(Frame&, uint32_t self, Vector3 euler_angles, int32_t space) {
  // Every space value other than 0 counts as the transform's own, not just 1.
  Current().scene().Rotate(&NeedTransform(self), FromGuest(euler_angles), IsSelfSpace(space));
}

void Transform_RotateFloats(Frame&, uint32_t self, float x, float y, float z) {
  // The braces build the engine's vector from the three floats, so this ends in the same scene
  // call as Transform_Rotate.
  Current().scene().Rotate(&NeedTransform(self), {x, y, z});
}

void Transform_RotateAxis(Frame&, uint32_t self, Vector3 axis, float angle) {
  Current().scene().RotateAxis(&NeedTransform(self), FromGuest(axis), angle);
}

void Transform_RotateAround(Frame&, uint32_t self, Vector3 point, Vector3 axis, float angle) {
  // As in Unity, this swings the transform about a world-space point, so its position can change
  // along with its rotation.
  Current().scene().RotateAround(&NeedTransform(self), FromGuest(point), FromGuest(axis), angle);
}

void Transform_Translate(Frame&, uint32_t self, Vector3 translation) {
  Current().scene().Translate(&NeedTransform(self), FromGuest(translation));
}

void Transform_TranslateSpace(Frame&, uint32_t self, Vector3 translation, int32_t space) {
  Current().scene().Translate(&NeedTransform(self), FromGuest(translation), IsSelfSpace(space));
}

void Transform_TranslateFloats(Frame&, uint32_t self, float x, float y, float z) {
  Current().scene().Translate(&NeedTransform(self), {x, y, z});
}

void Transform_LookAt(Frame&, uint32_t self, uint32_t target) {
  engine::Scene& scene = Current().scene();
  // The target is read as a world position at the time of the call, so the transform does not
  // follow it afterwards; a null or dead target raises.
  scene.LookAt(&NeedTransform(self), scene.WorldPosition(&NeedTransform(target)));
}

void Transform_LookAtPoint(Frame&, uint32_t self, Vector3 point) {
  Current().scene().LookAt(&NeedTransform(self), FromGuest(point));
}

void Transform_LookAtPointUp(Frame&, uint32_t self, Vector3 point, Vector3 up) {
  // The up vector settles the roll about the line of sight, which the two forms above leave to the
  // scene's default.
  Current().scene().LookAt(&NeedTransform(self), FromGuest(point), FromGuest(up));
}

void Transform_DetachChildren(Frame&, uint32_t self) {
  Current().scene().DetachChildren(&NeedTransform(self));
}

Vector3 Transform_get_eulerAngles(Frame&, uint32_t self) {
  // The angles are worked out from the rotation at each read and not remembered, so they can
  // differ from those last set: a y of 370 reads back as about 10.
  return ToGuest(Current().scene().WorldRotation(&NeedTransform(self)).EulerAngles());
}

void Transform_set_eulerAngles(Frame&, uint32_t self, Vector3 value) {
  // The angles become a quaternion first and are set as a world rotation, so a turned parent does
  // not add to them.
  Current().scene().SetWorldRotation(&NeedTransform(self), engine::Quat::Euler(FromGuest(value)));
}

Vector3 Transform_get_localEulerAngles(Frame&, uint32_t self) {
  return ToGuest(NeedTransform(self).local_rotation.EulerAngles());
}

void Transform_set_localEulerAngles(Frame&, uint32_t self, Vector3 value) {
  // Written straight to the field, since a local rotation does not depend on the parent; the world
  // rotation is the one that needs the scene.
  NeedTransform(self).local_rotation = engine::Quat::Euler(FromGuest(value));
}

Vector3 Transform_get_forward(Frame&, uint32_t self) {
  return ToGuest(Current().scene().Forward(&NeedTransform(self)));
}

void Transform_set_forward(Frame&, uint32_t self, Vector3 value) {
  engine::Scene& scene = Current().scene();
  // Only a direction is given, so the roll about it comes from LookRotation's default up vector.
  scene.SetWorldRotation(&NeedTransform(self), engine::Quat::LookRotation(FromGuest(value)));
}

Vector3 Transform_get_right(Frame&, uint32_t self) {
  return ToGuest(Current().scene().Right(&NeedTransform(self)));
}

Vector3 Transform_get_up(Frame&, uint32_t self) {
  return ToGuest(Current().scene().Up(&NeedTransform(self)));
}

Vector3 Transform_TransformPoint(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(Current().scene().TransformPoint(&NeedTransform(self), FromGuest(point)));
}

Vector3 Transform_TransformDirection(Frame&, uint32_t self, Vector3 direction) {
  // As in Unity, a direction is turned only and keeps its length, whereas a point also takes the
  // transform's scale and position.
  return ToGuest(Current().scene().TransformDirection(&NeedTransform(self), FromGuest(direction)));
}

Vector3 Transform_InverseTransformPoint(Frame&, uint32_t self, Vector3 point) {
  // The reverse of Transform_TransformPoint: for an unturned, unscaled transform without a parent
  // at (1, 0, 0), the world point (3, 0, 0) gives (2, 0, 0).
  return ToGuest(Current().scene().InverseTransformPoint(&NeedTransform(self), FromGuest(point)));
}

Vector3 Transform_InverseTransformDirection(Frame&, uint32_t self, Vector3 direction) {
  return ToGuest(
      Current().scene().InverseTransformDirection(&NeedTransform(self), FromGuest(direction)));
}

Matrix4x4 Transform_get_localToWorldMatrix(Frame&, uint32_t self) {
  // The conversion swaps the two indices, so the engine's m[0][3] lands in the guest's m[3][0].
  return ToGuest(Current().scene().LocalToWorld(&NeedTransform(self)));
}
