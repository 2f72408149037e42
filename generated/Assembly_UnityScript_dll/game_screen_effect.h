// What the library's four screen effects share (no class): they derive from the first-pass
// library's ScreenEffectBase, whose slots 0x38-0x54 they inherit (0x38 their own ScriptBody), and
// add RenderEffect, StartEffect and EnsureMaterial behind them. Each effect keeps `effectShader`
// and `effectMaterial`; the paths between the three operations and into the base go through the
// effect's class table, so a derived class that replaces one of them changes these paths.
#pragma once

#include "engine_stubs.h"
#include "library.h"
#include "screen_effect_base.h"

// The effects' own class-table slots.
inline constexpr uint32_t kSlotGseRenderEffect = kSlotEffectFirstOwn;
inline constexpr uint32_t kSlotGseStartEffect = kSlotEffectFirstOwn + 4;
inline constexpr uint32_t kSlotGseEnsureMaterial = kSlotEffectFirstOwn + 8;

// EnsureMaterial: the base's material for the shader (kept while it uses that shader), stored also
// when it is null.
template <typename Effect>
void EnsureEffectMaterial(Frame& f, gref<Effect> self) {
  self->effectMaterial = gref<Object>(script::CallVirtual<uint32_t>(
      f, self, kSlotSebMaterialForShader, self->effectShader.get().address,
      self->effectMaterial.get().address));
}

// StartEffect's common steps: the shader by its name (slot `shader_name`) when none is present,
// stored as found; the material; the support check without depth, whose answer is not used.
template <typename Effect>
void StartWithShaderNamed(Frame& f, gref<Effect> self, uint32_t shader_name) {
  if (!stub::Object_op_Implicit(f, self->effectShader.get().address)) {
    self->effectShader = gref<Object>(stub::Shader_Find(f, SlotString(f, shader_name)));
  }
  script::CallVirtual(f, self, kSlotGseEnsureMaterial);
  script::CallVirtual<bool>(f, self, kSlotSebSupportCheck, uint8_t{0});
}
