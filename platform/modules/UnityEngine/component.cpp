// UnityEngine.Component: its transform, its object's components, renderer and collider, and
// messages to its object.
#include "unity_engine.h"

uint32_t Component_get_transform(Frame&, uint32_t self) {
  return Wrap(NeedComponent(self).game_object->transform);
}

uint32_t Component_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(NeedComponent(self).game_object, type));
}

uint32_t Component_get_renderer(Frame&, uint32_t self) {
  return FirstRenderer(*NeedComponent(self).game_object);
}

uint32_t Component_get_collider(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Collider>(*NeedComponent(self).game_object));
}

uint32_t Component_get_camera(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Camera>(*NeedComponent(self).game_object));
}

uint32_t Component_get_rigidbody(Frame&, uint32_t self) {
  return Wrap(FirstComponentOf<engine::Rigidbody>(*NeedComponent(self).game_object));
}

void Component_SendMessage(Frame& f, uint32_t self, StringRef message) {
  GameObject_SendMessage(f, self, message);
}

void Component_SendMessageOptions(Frame& f, uint32_t self, StringRef message, int32_t options) {
  GameObject_SendMessageOptions(f, self, message, options);
}
