// UnityEngine.RenderTexture: making render textures and their pixels, the pool of temporaries;
// UnityEngine.Shader: shaders by name; and what cameras and materials do with them (a camera's
// render texture and replacement shader, a material's textures and passes). (The render
// textures' plain properties are in properties.inc.)
#include <algorithm>

#include "player/managed/exception.h"
#include "unity_engine.h"

namespace {

// Turns script calls on textures, shaders, cameras and materials into calls on the engine's render
// subsystem, taking wrappers in and handing wrappers out. Cameras and materials hold a texture as
// its wrapper number and not as a pointer, so a stored number can outlive its texture. The setters
// therefore resolve and type-check a wrapper before storing it, and the getters pass the stored
// number through a liveness test that turns a dead one into 0.
uint32_t Size(int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); }

// Filters on reading only: the camera or material goes on holding the dead number until it is set
// again.
uint32_t Alive(uint32_t wrapper) { return Current().scene().IsAlive(wrapper) ? wrapper : 0; }

}  // namespace

engine::RenderTexture* unity::TextureOrNull(uint32_t wrapper) {
  // The liveness test comes before the typed look-up, so that a dead object gives null while a
  // live one of another kind goes on to the invalid-cast error.
  if (!wrapper || !Current().scene().IsAlive(wrapper)) return nullptr;
  auto* t = Current().scene().FindAs<engine::RenderTexture>(wrapper);
  if (!t) managed::Throw(managed::ExceptionKind::kInvalidCast);
  return t;
}

uint32_t RenderTexture_New(Frame&, int32_t width, int32_t height, int32_t depth) {
  // Size raises a negative side to 0 before the cast; cast directly, -1 would ask for 4294967295
  // pixels.
  return Wrap(Current().render().CreateRenderTexture(Size(width), Size(height), depth));
}

uint32_t RenderTexture_NewWithFormat(Frame&, int32_t width, int32_t height, int32_t depth,
                                     int32_t format) {
  return Wrap(Current().render().CreateRenderTexture(Size(width), Size(height), depth, format));
}

bool RenderTexture_Create(Frame&, uint32_t self) {
  Current().render().CreateSurface(NeedRenderTexture(self));
  // The answer does not come from CreateSurface: it is true whenever the wrapper resolves.
  return true;
}

void RenderTexture_Release(Frame&, uint32_t self) {
  Current().render().ReleaseSurface(NeedRenderTexture(self));
}

bool RenderTexture_IsCreated(Frame&, uint32_t self) { return NeedRenderTexture(self).created; }

uint32_t RenderTexture_GetTemporary(Frame&, int32_t width, int32_t height, int32_t depth) {
  return Wrap(Current().render().GetTemporary(Size(width), Size(height), depth));
}

void RenderTexture_ReleaseTemporary(Frame&, uint32_t texture) {
  // A plain look-up and not NeedRenderTexture, so a wrapper that does not resolve reaches the pool
  // as null and raises no exception here.
  Current().render().ReleaseTemporary(Current().scene().FindAs<engine::RenderTexture>(texture));
}

uint32_t Shader_Find(Frame&, StringRef name) {
  return Wrap(Current().render().FindShader(FromGuest(name)));
}

void Camera_SetReplacementShader(Frame&, uint32_t self, uint32_t shader, StringRef tag) {
  engine::Camera& camera = NeedCamera(self);
  // A shader that does not resolve is passed as null, the same value the reset below passes.
  Current().render().SetReplacementShader(
      &camera, Current().scene().FindAs<engine::Shader>(shader), FromGuest(tag));
}

void Camera_ResetReplacementShader(Frame&, uint32_t self) {
  Current().render().SetReplacementShader(&NeedCamera(self), nullptr, "");
}

uint32_t Camera_get_targetTexture(Frame&, uint32_t self) {
  return Alive(NeedCamera(self).target_texture);
}

void Camera_set_targetTexture(Frame&, uint32_t self, uint32_t texture) {
  engine::Camera& camera = NeedCamera(self);
  // The texture is resolved before the assignment, so an invalid cast leaves the old target in
  // place and a dead texture is stored as 0.
  camera.target_texture = Wrap(TextureOrNull(texture));
}

uint32_t Material_Create(Frame&, StringRef source) {
  return Wrap(Current().render().CreateMaterialFromSource(FromGuest(source)));
}

namespace {

// A picture texture or a render texture (null when null or destroyed); anything else is not a
// texture (the invalid-cast error).
uint32_t AnyTextureOrNull(uint32_t wrapper) {
  // Picture textures must be tried first, because TextureOrNull raises the invalid-cast error for
  // a live object that is not a render texture.
  if (wrapper && Current().scene().IsAlive(wrapper) &&
      Current().scene().FindAs<engine::Texture2D>(wrapper)) {
    return wrapper;
  }
  return Wrap(unity::TextureOrNull(wrapper));
}

void SetTextureNamed(uint32_t material, const std::string& name, uint32_t texture) {
  engine::Material& m = NeedMaterial(material);
  // Material and texture are both resolved before the map is touched, so an exception from either
  // leaves the material's textures as they were.
  const uint32_t value = AnyTextureOrNull(texture);
  if (value) {
    m.textures.insert_or_assign(name, value);
  } else {
    // Clearing removes the entry and stores no 0, so the name then reads like one that was never
    // set.
    m.textures.erase(name);
  }
}

}  // namespace

void Material_SetTexture(Frame&, uint32_t self, StringRef name, uint32_t texture) {
  SetTextureNamed(self, FromGuest(name), texture);
}

// The main texture is the texture property "_MainTex".
void Material_set_mainTexture(Frame&, uint32_t self, uint32_t texture) {
  SetTextureNamed(self, "_MainTex", texture);
}

uint32_t Material_GetTexture(Frame&, uint32_t self, StringRef name) {
  const auto& textures = NeedMaterial(self).textures;
  auto it = textures.find(FromGuest(name));
  // A name that was never set and a texture destroyed since both read as 0.
  return it == textures.end() ? 0 : Alive(it->second);
}

int32_t Material_get_passCount(Frame&, uint32_t self) { return NeedMaterial(self).pass_count; }

bool Material_SetPass(Frame&, uint32_t self, int32_t pass) {
  return Current().render().SetPass(&NeedMaterial(self), pass);
}

void RenderTexture_ctor(Frame&, uint32_t self, int32_t width, int32_t height, int32_t depth) {
  if (!self) managed::ThrowNullReference();
  if (Current().scene().IsAlive(self)) return;  // constructed already
  // Nothing is returned, unlike in RenderTexture_New: the engine's texture is attached to the
  // wrapper that script code already holds.
  Current().render().AdoptRenderTexture(self, Size(width), Size(height), depth);
}
