// UnityEngine.Component: its transform, its object's components and renderer.
#include "player/managed/exception.h"
#include "unity_engine.h"

uint32_t Component_get_transform(Frame&, uint32_t self) {
  return Wrap(NeedComponent(self).game_object->transform);
}

uint32_t Component_GetComponent(Frame&, uint32_t self, ClassHandle type) {
  return Wrap(Current().scene().GetComponent(NeedComponent(self).game_object, type));
}

uint32_t Component_get_renderer(Frame&, uint32_t self) {
  auto* c = Current().scene().FindAs<engine::Component>(self);
  if (!c || !c->game_object) managed::ThrowNullReference();
  return FirstRenderer(*c->game_object);
}
