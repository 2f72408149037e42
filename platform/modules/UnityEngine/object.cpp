// UnityEngine.Object: the truth test and equality of engine objects, names, instance ids,
// Destroy (at once or after a delay), Instantiate (in place or at a pose), DontDestroyOnLoad and
// the look-ups of objects by type.
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "player/managed/string.h"
#include "unity_engine.h"

// Script calls on engine objects, passed as 32-bit references, go mostly to the current engine's
// scene, which decides whether a reference is alive; the instance id and the type are taken from
// the object itself. The truth test and the comparisons also work with no engine present, when
// every object counts as dead.
bool Object_OpImplicit(Frame&, uint32_t object) {
  engine::Engine* e = engine::CurrentEngine();
  return e && e->scene().IsAlive(object);
}

// Equality of engine objects: a destroyed object equals null.
bool Object_OpEquality(Frame&, uint32_t a, uint32_t b) {
  engine::Engine* e = engine::CurrentEngine();
  const bool live_a = e && e->scene().IsAlive(a), live_b = e && e->scene().IsAlive(b);
  // Two dead references are equal even when their values differ, so two different destroyed
  // objects match each other as well as 0.
  if (!live_a && !live_b) return true;
  // At least one side is alive here, so a live object against a destroyed one or null gives false.
  return a == b && live_a;
}

bool Object_OpInequality(Frame& f, uint32_t a, uint32_t b) { return !Object_OpEquality(f, a, b); }

StringRef Object_get_name(Frame&, uint32_t self) {
  // A destroyed object raises the same exception as null, since neither is alive.
  if (!Current().scene().IsAlive(self)) managed::ThrowNullReference();
  return managed::NewStringUtf8(Current().scene().NameOf(self));
}

void Object_set_name(Frame&, uint32_t self, StringRef name) {
  if (!Current().scene().IsAlive(self)) managed::ThrowNullReference();
  Current().scene().SetName(self, FromGuest(name));
}

int32_t Object_GetInstanceID(Frame&, uint32_t self) {
  // Only null raises here; the scene isn't asked whether the object is alive.
  if (!self) managed::ThrowNullReference();
  return gref<EngineObjectLayout>(self)->instanceId;
}

void Object_Destroy(Frame&, uint32_t object) { Current().scene().Destroy(object); }

void Object_DestroyAfter(Frame&, uint32_t object, float delay) {
  Current().scene().DestroyAfter(object, delay);
}

uint32_t Object_Instantiate(Frame& f, uint32_t original) {
  return Current().scene().Instantiate(original, &f.ctx());
}

uint32_t Object_InstantiateAt(Frame& f, uint32_t original, Vector3 position, Quaternion rotation) {
  // The pose is a local passed by address, so it is valid only until this function returns.
  const engine::Scene::Pose pose{FromGuest(position), FromGuest(rotation)};
  return Current().scene().Instantiate(original, &f.ctx(), true, &pose);
}

void Object_DontDestroyOnLoad(Frame&, uint32_t object) {
  Current().scene().DontDestroyOnLoad(object);
}

uint32_t Object_FindObjectsOfType(Frame&, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  return WrapperArray(type, Current().scene().ObjectsOfClass(type));
}

uint32_t Object_FindObjectOfType(Frame&, ClassHandle type) {
  if (!type) managed::ThrowNullReference();
  const std::vector<uint32_t> found = Current().scene().ObjectsOfClass(type);
  // With several matches the first in the scene's order is returned; with none, 0, which scripts
  // see as null.
  return found.empty() ? 0u : found.front();
}

uint32_t Object_GetType(Frame&, uint32_t object) {
  if (!object) managed::ThrowNullReference();
  return managed::ClassOf(object);
}
