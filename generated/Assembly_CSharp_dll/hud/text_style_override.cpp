// TextStyleOverride: the look is set without further tests; a missing renderer or text makes the
// engine call raise.
#include "hud/text_style_override.h"

#include "engine_stubs.h"
#include "match/match_setup.h"
#include "hud/font_set.h"

// Dresses one text in its own look. The constructor supplies the character size; Start fills in
// missing references, then assigns material, font and size. With suppression on, Start returns
// before it touches anything, lookups included.
void TextStyleOverride_ctor(Frame& f, gref<TextStyleOverride> self) {
  self->characterSize = SlotFloat(f, kTsoCharacterSize);
}

void TextStyleOverride_Start(Frame& f, gref<TextStyleOverride> self) {
  if (stub::FontSet_IsSuppressed(f)) return;
  // The engine's equality with null also holds for a destroyed object, so a stale reference is
  // looked up again.
  if (stub::Object_op_Equality(f, self->renderer.get().address, 0u)) {
    self->renderer =
        gref<Object>(stub::Component_GetComponent(f, self, SlotClass(f, kClassRenderer)));
  }
  if (stub::Object_op_Equality(f, self->text.get().address, 0u)) {
    self->text = gref<Object>(stub::Component_GetComponent(f, self, SlotClass(f, kClassTextMesh)));
  }
  stub::Renderer_set_material(f, self->renderer.get().address, self->material.get().address);
  stub::TextMesh_set_font(f, self->text.get().address, self->font.get().address);
  stub::TextMesh_set_characterSize(f, self->text.get().address, self->characterSize);
}
