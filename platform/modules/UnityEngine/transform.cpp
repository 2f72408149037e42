// UnityEngine.Transform: world position and rotation, lossy scale, the parent and the children.
#include "player/managed/exception.h"
#include "unity_engine.h"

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
  engine::Transform* p = parent ? &NeedTransform(parent) : nullptr;
  Current().scene().SetParent(&t, p, keep_world);
}

void Transform_set_parent(Frame& f, uint32_t self, uint32_t parent) {
  Transform_SetParent(f, self, parent, true);
}

uint32_t Transform_get_root(Frame&, uint32_t self) {
  return Wrap(Current().scene().Root(&NeedTransform(self)));
}

int32_t Transform_get_childCount(Frame&, uint32_t self) {
  return static_cast<int32_t>(NeedTransform(self).children.size());
}

uint32_t Transform_GetChild(Frame&, uint32_t self, int32_t index) {
  const auto& children = NeedTransform(self).children;
  if (static_cast<uint32_t>(index) >= children.size()) managed::ThrowIndexOutOfRange();
  return Wrap(children[static_cast<uint32_t>(index)]);
}
