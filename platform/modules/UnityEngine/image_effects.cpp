// What image effects call: the behaviour base constructor, hide flags, the shaders' support,
// materials made from a shader (the two-step construction: script code allocates the wrapper,
// the constructor makes its engine record), blits, the platform's capabilities, and the vector
// and colour values the effects build in their own variables.
#include "player/managed/exception.h"
#include "unity_engine.h"

namespace {

engine::Shader* ShaderOrNull(uint32_t wrapper) {
  return Current().scene().FindAs<engine::Shader>(wrapper);
}

}  // namespace

// A wrapper without its engine record (destroyed, or never constructed) has nothing to keep them.
void Object_set_hideFlags(Frame&, uint32_t self, int32_t flags) {
  if (!self) managed::ThrowNullReference();
  if (engine::SceneObject* o = Current().scene().Find(self)) o->hide_flags = flags;
}

// A missing shader is not supported.
bool Shader_get_isSupported(Frame&, uint32_t self) {
  const engine::Shader* s = ShaderOrNull(self);
  return s && s->supported;
}

void Material_ctorShader(Frame&, uint32_t self, uint32_t shader) {
  if (!self) managed::ThrowNullReference();
  if (Current().scene().IsAlive(self)) return;  // constructed already
  Current().render().AdoptMaterial(self, ShaderOrNull(shader));
}

uint32_t Material_get_shader(Frame&, uint32_t self) {
  return Wrap(Current().render().ShaderOf(NeedMaterial(self)));
}

// The destination null is the screen; a source null is a blit without a source.
void Graphics_Blit(Frame&, uint32_t source, uint32_t destination) {
  Current().render().Blit(TextureOrNull(source), TextureOrNull(destination), nullptr, -1);
}

void Graphics_BlitMaterial(Frame&, uint32_t source, uint32_t destination, uint32_t material) {
  const engine::Material& m = NeedMaterial(material);
  Current().render().Blit(TextureOrNull(source), TextureOrNull(destination), &m, -1);
}

void Graphics_BlitPass(Frame&, uint32_t source, uint32_t destination, uint32_t material,
                       int32_t pass) {
  const engine::Material& m = NeedMaterial(material);
  Current().render().Blit(TextureOrNull(source), TextureOrNull(destination), &m, pass);
}

bool SystemInfo_get_supportsImageEffects(Frame&) {
  return Current().render().capabilities().image_effects;
}

bool SystemInfo_get_supportsRenderTextures(Frame&) {
  return Current().render().capabilities().render_textures;
}

bool SystemInfo_SupportsRenderTextureFormat(Frame&, int32_t format) {
  return Current().render().SupportsFormat(format);
}

uint32_t RenderTexture_GetTemporary2(Frame& f, int32_t width, int32_t height) {
  return RenderTexture_GetTemporary(f, width, height, 0);
}

void Vector4_ctor(Frame&, uint32_t self, float x, float y, float z, float w) {
  if (!self) managed::ThrowNullReference();
  *gref<Vector4>(self) = Vector4{x, y, z, w};
}

Vector4 Vector4_op_ImplicitColor(Frame&, Colour colour) {
  return {colour.r, colour.g, colour.b, colour.a};
}

void Color_ctor(Frame&, uint32_t self, float r, float g, float b, float a) {
  if (!self) managed::ThrowNullReference();
  *gref<Colour>(self) = Colour{r, g, b, a};
}

void RenderTexture_set_active(Frame&, uint32_t texture) {
  Current().render().SetActiveTarget(TextureOrNull(texture));
}

void GL_TexCoord2(Frame&, float u, float v) { Current().render().TexCoord(u, v); }
