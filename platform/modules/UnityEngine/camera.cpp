// UnityEngine.Camera: the main camera, every camera, the aspect and the pixel rectangle.
#include <vector>

#include "unity_engine.h"

// The first enabled camera tagged "MainCamera".
uint32_t Camera_get_main(Frame&) {
  for (engine::Camera* c : Current().render().Cameras()) {
    if (c->game_object->tag == "MainCamera") return c->wrapper;
  }
  return 0;
}

uint32_t Camera_get_allCameras(Frame&) {
  std::vector<uint32_t> cameras;
  for (const engine::Camera* c : Current().render().Cameras()) cameras.push_back(c->wrapper);
  return WrapperArray(engine::ManagedClass<engine::Camera>(), cameras);
}

float Camera_get_aspect(Frame&, uint32_t self) {
  return Current().render().Aspect(&NeedCamera(self));
}

Rect Camera_get_pixelRect(Frame&, uint32_t self) {
  return ToGuest(Current().render().PixelRect(&NeedCamera(self)));
}
