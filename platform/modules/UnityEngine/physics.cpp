// The engine's physics as script code reaches it: ray casts and sphere tests with layer masks, the
// collider components' properties, the static debug switch with the debug and gizmo drawing, and
// the scene look-up of one object of a type.
#include "player/managed/exception.h"
#include "unity_engine.h"

namespace {

engine::Collider& NeedCollider(uint32_t wrapper) {
  engine::Collider* c = Current().scene().FindAs<engine::Collider>(wrapper);
  if (!c) managed::ThrowNullReference();
  return *c;
}

engine::Collider& NeedShape(uint32_t wrapper, engine::ColliderShape shape) {
  engine::Collider& c = NeedCollider(wrapper);
  if (c.shape != shape) managed::Throw(managed::ExceptionKind::kInvalidCast);
  return c;
}

}  // namespace

bool Physics_Raycast(Frame&, Vector3 origin, Vector3 direction, uint32_t hit, float distance,
                     int32_t mask) {
  engine::RaycastResult result;
  const bool found = Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                                 static_cast<uint32_t>(mask), &result);
  if (!hit) {
    if (found) managed::ThrowNullReference();
    return false;
  }
  RaycastHitValue record{};
  for (uint32_t offset = 0; offset < sizeof(RaycastHitValue); offset += 4) {
    script::Store<uint32_t>(hit + offset, 0u);
  }
  if (found) {
    record.point = ToGuest(result.point);
    record.normal = ToGuest(result.normal);
    record.faceIndex = 0u;
    record.distance = result.distance;
    record.textureU = 0.0f;
    record.textureV = 0.0f;
    record.collider = Wrap(result.collider);
    *gref<RaycastHitValue>(hit) = record;
  }
  return found;
}

bool Physics_RaycastNoHit(Frame&, Vector3 origin, Vector3 direction, float distance,
                          int32_t mask) {
  return Current().physics().Raycast(FromGuest(origin), FromGuest(direction), distance,
                                     static_cast<uint32_t>(mask));
}

bool Physics_CheckSphere(Frame&, Vector3 point, float radius, int32_t mask) {
  return Current().physics().CheckSphere(FromGuest(point), radius, static_cast<uint32_t>(mask));
}

bool Collider_GetEnabled(Frame&, uint32_t self) { return NeedCollider(self).enabled; }
void Collider_SetEnabled(Frame&, uint32_t self, bool value) { NeedCollider(self).enabled = value; }
bool Collider_GetIsTrigger(Frame&, uint32_t self) { return NeedCollider(self).is_trigger; }
void Collider_SetIsTrigger(Frame&, uint32_t self, bool value) {
  NeedCollider(self).is_trigger = value;
}

Vector3 BoxCollider_GetCenter(Frame&, uint32_t self) {
  return ToGuest(NeedShape(self, engine::ColliderShape::kBox).center);
}
void BoxCollider_SetCenter(Frame&, uint32_t self, Vector3 value) {
  NeedShape(self, engine::ColliderShape::kBox).center = FromGuest(value);
}
Vector3 BoxCollider_GetSize(Frame&, uint32_t self) {
  return ToGuest(NeedShape(self, engine::ColliderShape::kBox).size);
}
void BoxCollider_SetSize(Frame&, uint32_t self, Vector3 value) {
  NeedShape(self, engine::ColliderShape::kBox).size = FromGuest(value);
}
Vector3 SphereCollider_GetCenter(Frame&, uint32_t self) {
  return ToGuest(NeedShape(self, engine::ColliderShape::kSphere).center);
}
void SphereCollider_SetCenter(Frame&, uint32_t self, Vector3 value) {
  NeedShape(self, engine::ColliderShape::kSphere).center = FromGuest(value);
}
float SphereCollider_GetRadius(Frame&, uint32_t self) {
  return NeedShape(self, engine::ColliderShape::kSphere).radius;
}
void SphereCollider_SetRadius(Frame&, uint32_t self, float value) {
  NeedShape(self, engine::ColliderShape::kSphere).radius = value;
}

bool Debug_GetIsDebugBuild(Frame&) { return Current().debug_build(); }
void Debug_DrawRay(Frame&, Vector3 start, Vector3 direction, ColorValue colour) {
  const engine::Vec3 from = FromGuest(start);
  Current().render().debug_lines().push_back(
      {from, from + FromGuest(direction), FromGuest(colour)});
}
void Debug_DrawLine(Frame&, Vector3 start, Vector3 end, ColorValue colour) {
  Current().render().debug_lines().push_back({FromGuest(start), FromGuest(end), FromGuest(colour)});
}
void Gizmos_SetColor(Frame&, ColorValue colour) {
  Current().render().gizmo_color() = FromGuest(colour);
}
ColorValue Gizmos_GetColor(Frame&) { return ToGuest(Current().render().gizmo_color()); }
void Gizmos_DrawWireCube(Frame&, Vector3 center, Vector3 size) {
  engine::Engine& e = Current();
  e.render().gizmo_boxes().push_back(
      {FromGuest(center), FromGuest(size), e.render().gizmo_color()});
}

uint32_t Object_FindObjectOfType(Frame&, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  const std::vector<uint32_t> found = Current().scene().ObjectsOfClass(type);
  return found.empty() ? 0u : found.front();
}
