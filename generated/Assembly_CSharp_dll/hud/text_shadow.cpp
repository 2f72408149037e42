// TextShadow: after the start nothing is checked; a missing source text stops the start and
// every later frame with the null-reference error. The two whole-number settings copied after the
// font are the font size and the anchor.
#include "hud/text_shadow.h"

#include "engine_stubs.h"
#include "hud/font_set.h"
#include "match/match_setup.h"

// Builds a second text under a source text and keeps it in step. The constructor supplies the
// offset; Start settles the source, creates the shadow and stores it in shadowText, which Sync
// reads, so Start has to finish first. Font, size and anchor are copied once, so later changes to
// them on the source do not reach the shadow.
void TextShadow_ctor(Frame& f, gref<TextShadow> self) {
  self->shadowOffset = script::SlotVector3(f, kTsOffset);
}

void TextShadow_Start(Frame& f, gref<TextShadow> self) {
  if (!stub::Object_op_Implicit(f, self->sourceText.get().address)) {
    self->sourceText =
        gref<Object>(stub::Component_GetComponent(f, self.address, SlotClass(f, kClassTextMesh)));
  }
  const uint32_t source = self->sourceText.get().address;
  const uint32_t shadow_object = stub::GameObject_Create(f, SlotString(f, kTsShadowName));
  const uint32_t t = stub::GameObject_get_transform(f, shadow_object);
  // Attaching comes before the local rotation and scale, because the engine recomputes local
  // values to keep the world pose when the parent changes.
  stub::Transform_set_parent(f, t, stub::Component_get_transform(f, source));
  stub::Transform_set_localRotation(f, t, stub::Quaternion_get_identity(f));
  stub::Transform_set_localScale(f, t, Vector3{1.0f, 1.0f, 1.0f});

  const uint32_t shadow =
      stub::GameObject_AddComponent(f, shadow_object, SlotClass(f, kClassTextMesh));
  self->shadowText = gref<Object>(shadow);
  const uint32_t renderer = stub::GameObject_get_renderer(f, shadow_object);
  stub::Renderer_set_material(f, renderer, self->shadowMaterial.get().address);
  const StringRef property = SlotString(f, kTsTextureProperty);
  const uint32_t source_material =
      stub::Renderer_get_material(f, stub::Component_get_renderer(f, source));
  // Reading a renderer's material yields that renderer's own copy, so the texture lands there and
  // the shared shadowMaterial stays unchanged. The material must therefore be assigned first.
  stub::Material_SetTexture(f, stub::Renderer_get_material(f, renderer), property,
                            stub::Material_GetTexture(f, source_material, property));

  stub::TextMesh_set_text(f, shadow, stub::TextMesh_get_text(f, source));
  stub::TextMesh_set_font(f, shadow, stub::TextMesh_get_font(f, source));
  stub::TextMesh_set_fontSize(f, shadow, stub::TextMesh_get_fontSize(f, source));
  stub::TextMesh_set_anchor(f, shadow, stub::TextMesh_get_anchor(f, source));
  stub::FontSet_ApplySecondary(f, stub::FontSet_get_Instance(f), shadow, renderer,
                               SlotFloat(f, kTsCharacterSize));
  // The offset is in the source's local space, so it turns and scales with the source.
  stub::Transform_set_localPosition(f, stub::Component_get_transform(f, shadow),
                                    self->shadowOffset);
}

void TextShadow_Sync(Frame& f, gref<TextShadow> self) {
  const uint32_t source = self->sourceText.get().address;
  const uint32_t shadow = self->shadowText.get().address;
  stub::TextMesh_set_text(f, shadow, stub::TextMesh_get_text(f, source));
  // Disabling a renderer does not affect child objects, so the flag has to be copied.
  stub::Renderer_set_enabled(f, stub::Component_get_renderer(f, shadow),
                             stub::Renderer_get_enabled(f, stub::Component_get_renderer(f, source)));
}
