// FontSet: every apply operation does nothing while the suppression switch is on; otherwise a
// live renderer gets a material and a live text the font and a character size. Nothing sets the
// switch, so it answers false.
#include "hud/font_set.h"

#include "engine_stubs.h"
#include "match/match_setup.h"
#include "player/managed/object.h"

namespace {

void ApplyLook(Frame& f, gref<FontSet> self, uint32_t material, uint32_t text, uint32_t renderer,
               float size) {
  if (stub::FontSet_IsSuppressed(f)) return;
  if (stub::Object_op_Implicit(f, renderer)) stub::Renderer_set_material(f, renderer, material);
  if (stub::Object_op_Implicit(f, text)) {
    stub::TextMesh_set_font(f, text, self->font.get().address);
    stub::TextMesh_set_characterSize(f, text, size);
  }
}

}  // namespace

void FontSet_cctor(Frame& f) {
  const ClassHandle cls = SlotClass(f, kClassFontSet);
  const gref<FontSet> instance = managed::New<FontSet>(cls);
  fn::FontSet_ctor(f, instance);
  script::Statics<FontSetStatics>(f, cls)->instance = instance;
}

void FontSet_ctor(Frame& f, gref<FontSet> self) {
  self->characterSize = SlotFloat(f, kFsCharacterSize);
}

gref<FontSet> FontSet_get_Instance(Frame& f) {
  return script::Statics<FontSetStatics>(f, SlotClass(f, kClassFontSet))->instance;
}

bool FontSet_IsSuppressed(Frame&) { return false; }

void FontSet_Apply(Frame& f, gref<FontSet> self, uint32_t text, uint32_t renderer, float size) {
  ApplyLook(f, self, self->primaryMaterial.get().address, text, renderer, size);
}

void FontSet_ApplySecondary(Frame& f, gref<FontSet> self, uint32_t text, uint32_t renderer,
                            float size) {
  ApplyLook(f, self, self->secondaryMaterial.get().address, text, renderer, size);
}

// FontSet::ApplyScaled: the text's own character size times the base size.
void FontSet_ApplyScaled(Frame& f, gref<FontSet> self, uint32_t text, uint32_t renderer) {
  if (stub::FontSet_IsSuppressed(f)) return;
  if (stub::Object_op_Implicit(f, renderer)) {
    stub::Renderer_set_material(f, renderer, self->primaryMaterial.get().address);
  }
  if (stub::Object_op_Implicit(f, text)) {
    stub::TextMesh_set_font(f, text, self->font.get().address);
    stub::TextMesh_set_characterSize(
        f, text,
        script::ToSingle(script::Widen(self->characterSize) *
                         script::Widen(stub::TextMesh_get_characterSize(f, text))));
  }
}

void FontSet_SetCharacterSize(Frame&, gref<FontSet> self, float size) {
  self->characterSize = size;
}

void FontSet_SetFont(Frame&, gref<FontSet> self, uint32_t font) { self->font = gref<Object>(font); }

void FontSet_SetPrimaryMaterial(Frame&, gref<FontSet> self, uint32_t material) {
  self->primaryMaterial = gref<Object>(material);
}

// FontSet::SetSecondaryMaterial: the material is required (the property test reads it).
void FontSet_SetSecondaryMaterial(Frame& f, gref<FontSet> self, uint32_t material) {
  self->secondaryMaterial = gref<Object>(material);
  if (stub::Material_HasProperty(f, material, SlotString(f, kFsOutlineProperty))) {
    const Colour colour{SlotFloat(f, kFsOutlineColour), SlotFloat(f, kFsOutlineColour + 1),
                        SlotFloat(f, kFsOutlineColour + 2), SlotFloat(f, kFsOutlineColour + 3)};
    stub::Material_SetColor(f, material, SlotString(f, kFsOutlineProperty), colour);
  }
}
