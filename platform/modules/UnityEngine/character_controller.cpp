// UnityEngine.CharacterController: the move (the other properties are plain ones: properties.inc);
// UnityEngine.ControllerColliderHit: the contact record a move hands to OnControllerColliderHit.
#include "player/managed/exception.h"
#include "unity_engine.h"

namespace {

// Views the script object in place as the hit record. Only null is tested, not the object's class,
// so callers must pass a real hit object.
gref<engine::ControllerHitLayout> NeedHit(uint32_t self) {
  if (!self) managed::ThrowNullReference();
  return gref<engine::ControllerHitLayout>(self);
}

// The fields are stored big-endian, and get() yields each float in host order. Taking a reference
// to an array of exactly three makes any other field length a compile error.
Vector3 Load(const be<float> (&v)[3]) { return {v[0].get(), v[1].get(), v[2].get()}; }

// The touched collider; null when it is gone.
const engine::Collider* HitCollider(uint32_t self) {
  // The record holds the collider's reference, not an engine pointer, so it is looked up in the
  // scene again on each call.
  return Current().scene().FindAs<engine::Collider>(NeedHit(self)->collider.get());
}

}  // namespace

int32_t CharacterController_Move(Frame& f, uint32_t self, Vector3 motion) {
  return Current().physics().Move(NeedCharacterController(self), FromGuest(motion), &f.ctx());
}

uint32_t ControllerColliderHit_get_controller(Frame&, uint32_t self) {
  return NeedHit(self)->controller.get();
}
uint32_t ControllerColliderHit_get_collider(Frame&, uint32_t self) {
  // Returns the stored reference without a scene lookup, so it can still be non-null when the game
  // object and transform getters already answer null.
  return NeedHit(self)->collider.get();
}
uint32_t ControllerColliderHit_get_gameObject(Frame&, uint32_t self) {
  const engine::Collider* c = HitCollider(self);
  return c ? Wrap(c->game_object) : 0;
}
uint32_t ControllerColliderHit_get_transform(Frame&, uint32_t self) {
  const engine::Collider* c = HitCollider(self);
  return c ? Wrap(c->game_object->transform) : 0;
}
Vector3 ControllerColliderHit_get_point(Frame&, uint32_t self) { return Load(NeedHit(self)->point); }
Vector3 ControllerColliderHit_get_normal(Frame&, uint32_t self) { return Load(NeedHit(self)->normal); }
Vector3 ControllerColliderHit_get_moveDirection(Frame&, uint32_t self) {
  return Load(NeedHit(self)->move_direction);
}
float ControllerColliderHit_get_moveLength(Frame&, uint32_t self) {
  return NeedHit(self)->move_length.get();
}
