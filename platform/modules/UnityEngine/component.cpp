// UnityEngine.Component: its transform, its object's components, renderer and collider, and
// messages to its object.
#include <functional>

#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "unity_engine.h"

uint32_t Component_get_transform(Frame&, uint32_t self) {
  return Wrap(NeedComponent(self).game_object->transform);
}

uint32_t Component_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(NeedComponent(self).game_object, type));
}

uint32_t Component_GetComponentInChildren(Frame&, uint32_t self, ClassHandle type) {
  // A null type is rejected before self is resolved.
  if (!type) managed::ThrowNullReference();
  // Depth-first search: an object's own components come first, then each child's whole subtree
  // before the next child. With children A and B, a match on a child of A wins over one on B
  // itself. It is a std::function because the lambda has to call itself by name.
  std::function<uint32_t(const engine::GameObject&)> visit = [&](const engine::GameObject& go) {
    for (const engine::Component* c : go.components) {
      // Components waiting to be destroyed are passed over. The instance test also accepts classes
      // derived from the requested type.
      if (!c->destroy_pending && managed::IsInstanceOf(c->wrapper, type)) return c->wrapper;
    }
    if (!go.transform) return 0u;
    for (const engine::Transform* child : go.transform->children) {
      if (!child || !child->game_object) continue;
      // A non-zero wrapper ends the search at every level of the recursion.
      if (const uint32_t found = visit(*child->game_object)) return found;
    }
    return 0u;
  };
  return visit(*NeedComponent(self).game_object);
}

uint32_t Component_get_renderer(Frame&, uint32_t self) {
  return FirstRenderer(*NeedComponent(self).game_object);
}

// The first collider among the object's components: a box, a sphere, or a character controller
// (whose capsule is its collision shape).
uint32_t Component_get_collider(Frame&, uint32_t self) {
  for (engine::Component* c : NeedComponent(self).game_object->components) {
    if (c->destroy_pending) continue;
    // Two casts are tried because either kind counts as a collider here; component order decides
    // between them.
    if (dynamic_cast<engine::Collider*>(c) || dynamic_cast<engine::CharacterController*>(c)) {
      return Wrap(c);
    }
  }
  return 0;
}

uint32_t Component_get_camera(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Camera>(*NeedComponent(self).game_object));
}

uint32_t Component_get_rigidbody(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Rigidbody>(*NeedComponent(self).game_object));
}

void Component_SendMessage(Frame& f, uint32_t self, StringRef message) {
  // The component's own reference is passed on unchanged; finding the game object behind it is
  // left to the called function.
  GameObject_SendMessage(f, self, message);
}

void Component_SendMessageOptions(Frame& f, uint32_t self, StringRef message, int32_t options) {
  GameObject_SendMessageOptions(f, self, message, options);
}
