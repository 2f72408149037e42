// What the first-pass effects library's reflecting water uses of the cameras: the current camera,
// a camera rendered now, its world-to-camera and projection matrices set, its pixel size and
// aspect set; culling inversion, the per-pixel light count, layers by name, a material's tag,
// the sky component's material, a game object made with its components, and a 4-vector's
// component by index.
#include "player/managed/array.h"
#include "player/managed/exception.h"
#include "script/abi.h"
#include "unity_engine.h"

namespace {

engine::Skybox& NeedSkybox(uint32_t wrapper) {
  engine::Skybox* s = Current().scene().FindAs<engine::Skybox>(wrapper);
  if (!s) managed::ThrowNullReference();
  return *s;
}

}  // namespace

uint32_t Camera_get_current(Frame&) { return Wrap(Current().render().CurrentCamera()); }

void Camera_Render(Frame&, uint32_t self) { Current().render().RenderCamera(&NeedCamera(self)); }

Matrix4x4 Camera_get_worldToCameraMatrix(Frame&, uint32_t self) {
  return ToGuest(Current().render().WorldToCamera(&NeedCamera(self)));
}

void Camera_set_worldToCameraMatrix(Frame&, uint32_t self, Matrix4x4 value) {
  engine::Camera& c = NeedCamera(self);
  c.world_to_camera = FromGuest(value);
  c.world_to_camera_set = true;
}

void Camera_set_projectionMatrix(Frame&, uint32_t self, Matrix4x4 value) {
  engine::Camera& c = NeedCamera(self);
  c.projection = FromGuest(value);
  c.projection_set = true;
}

float Camera_get_pixelWidth(Frame&, uint32_t self) {
  return Current().render().PixelRect(&NeedCamera(self)).width;
}

float Camera_get_pixelHeight(Frame&, uint32_t self) {
  return Current().render().PixelRect(&NeedCamera(self)).height;
}

void Camera_set_aspect(Frame&, uint32_t self, float value) { NeedCamera(self).aspect_set = value; }

void GL_SetRevertBackfacing(Frame&, bool revert) {
  Current().render().set_inverted_culling(revert);
}

int32_t LayerMask_NameToLayer(Frame&, StringRef name) {
  return name ? Current().render().LayerOfName(FromGuest(name)) : -1;
}

StringRef Material_GetTag(Frame&, uint32_t self, StringRef tag, bool) {
  engine::Material& m = NeedMaterial(self);
  const engine::Shader* shader = Current().render().ShaderOf(m);
  if (shader && tag) {
    if (auto it = shader->tags.find(FromGuest(tag)); it != shader->tags.end()) {
      return ToGuest(it->second);
    }
  }
  return ToGuest(std::string());
}

uint32_t Skybox_get_material(Frame&, uint32_t self) { return NeedSkybox(self).material; }

void Skybox_set_material(Frame&, uint32_t self, uint32_t material) {
  NeedSkybox(self).material = material;
}

uint32_t GameObject_CreateWithComponents(Frame& f, StringRef name, uint32_t types) {
  engine::Engine& e = Current();
  engine::GameObject* go = e.scene().CreateGameObject(name ? FromGuest(name) : "New Game Object");
  const uint32_t n = types ? managed::ArrayLength(types) : 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t type = script::abi::ReadValue<be<uint32_t>>(managed::ArrayElementAddress(types, i));
    if (type) e.scene().AddComponent(go, type, &f.ctx());
  }
  return Wrap(go);
}

float Vector4_get_Item(Frame&, uint32_t self, int32_t index) {
  if (!self) managed::ThrowNullReference();
  if (index < 0 || index > 3) managed::ThrowIndexOutOfRange();
  const Vector4 v = script::abi::ReadValue<Vector4>(self);
  const float components[4] = {v.x, v.y, v.z, v.w};
  return components[index];
}
