// What the game's four screen effects share (no class): they derive from the first-pass library's
// ScreenEffectBase and reach its material and support operations through their class table. Each
// keeps `shader` at 0x10 and `material` at 0x14; their starts run the same three steps.
#pragma once

#include "engine_stubs.h"
#include "library.h"
#include "screen_effect_base.h"

// UpdateMaterial: the base's material for the shader (kept while it uses that shader), stored as
// it comes, null included.
template <typename Effect>
void UpdateEffectMaterial(Frame& f, gref<Effect> self) {
  self->material = gref<Object>(script::CallVirtual<uint32_t>(
      f, self, kSlotSebMaterialForShader, self->shader.get().address,
      self->material.get().address));
}

// Start's steps after the effect's own: the shader by its name (slot `shader_name`) when none is
// live, stored as found; the materials (`update`); the support check without depth, whose answer
// is not used (the base has switched the effect off when it fails).
template <typename Effect>
void StartGameEffect(Frame& f, gref<Effect> self, uint32_t shader_name,
                     void (*update)(Frame&, gref<Effect>)) {
  if (!stub::Object_op_Implicit(f, self->shader.get().address)) {
    self->shader = gref<Object>(stub::Shader_Find(f, SlotString(f, shader_name)));
  }
  update(f, self);
  script::CallVirtual<bool>(f, self, kSlotSebSupportCheck, uint8_t{0});
}
