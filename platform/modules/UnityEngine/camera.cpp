// UnityEngine.Camera: the main camera, every camera, the aspect, the pixel rectangle and the rays
// through points of the view.
#include <vector>

#include "unity_engine.h"

// The first enabled camera tagged "MainCamera".
uint32_t Camera_get_main(Frame&) {
  for (engine::Camera* c : Current().render().Cameras()) {
    // The loop stops at the first match, so when two cameras carry the tag, the order of Cameras()
    // decides which one script code gets.
    if (c->game_object->tag == "MainCamera") return c->wrapper;
  }
  // 0 is the null reference: without a tagged camera script code gets null, not an exception.
  return 0;
}

uint32_t Camera_get_allCameras(Frame&) {
  std::vector<uint32_t> cameras;
  // The order of Cameras() is kept, so the array lists cameras in the same order in which
  // Camera_get_main tests them.
  for (const engine::Camera* c : Current().render().Cameras()) cameras.push_back(c->wrapper);
  return WrapperArray(engine::ManagedClass<engine::Camera>(), cameras);
}

float Camera_get_aspect(Frame&, uint32_t self) {
  return Current().render().Aspect(&NeedCamera(self));
}

Rect Camera_get_pixelRect(Frame&, uint32_t self) {
  return ToGuest(Current().render().PixelRect(&NeedCamera(self)));
}

Ray Camera_ScreenPointToRay(Frame&, uint32_t self, Vector3 point) {
  // The engine's ray and the script's Ray are separate types, so origin and direction are
  // converted one by one; the braces fill Ray by position, origin first.
  const engine::Ray ray = Current().render().ScreenPointToRay(&NeedCamera(self), FromGuest(point));
  return {ToGuest(ray.origin), ToGuest(ray.direction)};
}

Ray Camera_ViewportPointToRay(Frame&, uint32_t self, Vector3 point) {
  const engine::Ray ray =
      Current().render().ViewportPointToRay(&NeedCamera(self), FromGuest(point));
  return {ToGuest(ray.origin), ToGuest(ray.direction)};
}

Vector3 Camera_WorldToViewportPoint(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(Current().render().WorldToViewportPoint(&NeedCamera(self), FromGuest(point)));
}

Vector3 Camera_ViewportToWorldPoint(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(Current().render().ViewportToWorldPoint(&NeedCamera(self), FromGuest(point)));
}

Vector3 Camera_WorldToScreenPoint(Frame&, uint32_t self, Vector3 point) {
  return ToGuest(Current().render().WorldToScreenPoint(&NeedCamera(self), FromGuest(point)));
}
