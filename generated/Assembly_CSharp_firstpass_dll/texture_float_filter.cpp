// TextureFloatFilter: its constructor and its render.
#include "texture_float_filter.h"

#include "engine_stubs.h"

// Hands a texture and a float to the base's material, then draws the source through it.
void TextureFloatFilter_ctor(Frame& f, gref<TextureFloatFilter> self) {
  fn::ScreenFilterBase_ctor(f, self.address);
}

// The material is asked for anew at each use.
void TextureFloatFilter_Render(Frame& f, gref<TextureFloatFilter> self, uint32_t source,
                               uint32_t destination) {
  stub::Material_SetTexture(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                            SlotString(f, kTffTextureName), self->texture.raw);
  // GetMaterial returns the held material while it is live, so this reaches the one just given the
  // texture; both settings must precede the blit.
  stub::Material_SetFloat(f, fn::ScreenFilterBase_GetMaterial(f, self.address),
                          SlotString(f, kTffAmountName), self->amount);
  stub::Graphics_BlitMaterial(f, source, destination,
                              fn::ScreenFilterBase_GetMaterial(f, self.address));
}
