// TextureAssigner: the target falls back to the own object (and is stored) whether or not there
// is a texture to give; the texture goes to the target renderer's material (its own copy).
#include "hud/texture_assigner.h"

#include "engine_stubs.h"

void TextureAssigner_ctor(Frame& f, gref<TextureAssigner> self) {
  self->textureProperty = SlotString(f, kTaDefaultProperty);
}

void TextureAssigner_Start(Frame& f, gref<TextureAssigner> self) {
  if (!stub::Object_op_Implicit(f, self->targetObject.get().address)) {
    self->targetObject = gref<Object>(stub::Component_get_gameObject(f, self.address));
  }
  if (!stub::Object_op_Implicit(f, self->texture.get().address)) return;
  const uint32_t renderer = stub::GameObject_get_renderer(f, self->targetObject.get().address);
  stub::Material_SetTexture(f, stub::Renderer_get_material(f, renderer), self->textureProperty,
                            self->texture.get().address);
}
