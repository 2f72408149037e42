// GameScreenEffect7: the history kept at the source's size, blended through the material and
// shown while active; a plain copy otherwise.
#include "effects/game_screen_effect7.h"

#include "effects/game_screen_effects.h"

void GameScreenEffect7_ctor(Frame& f, gref<GameScreenEffect7> self) {
  self->blend = SlotFloat(f, kGse7BlendInitial);
  self->smoothHistory = true;
  stub::ScreenEffectBase_ctor(f, self.address);
}

// Both materials through the base: the first for shader, the second for secondShader.
void GameScreenEffect7_UpdateMaterials(Frame& f, gref<GameScreenEffect7> self) {
  UpdateEffectMaterial(f, self);
  self->secondMaterial = gref<Object>(script::CallVirtual<uint32_t>(
      f, self, kSlotSebMaterialForShader, self->secondShader.get().address,
      self->secondMaterial.get().address));
}

void GameScreenEffect7_Start(Frame& f, gref<GameScreenEffect7> self) {
  self->active = false;
  StartGameEffect(f, self, kGse7ShaderName, &GameScreenEffect7_UpdateMaterials);
}

// A history that is missing (none, or destroyed by a reset) or of another size than the source is
// made anew at the source's size and seeded with the source; the materials are not refreshed here.
void GameScreenEffect7_RenderImage(Frame& f, gref<GameScreenEffect7> self, uint32_t source,
                                   uint32_t destination) {
  if (!self->active) {
    stub::Graphics_Blit(f, source, destination);
    return;
  }
  const int32_t width = stub::RenderTexture_get_width(f, source);
  const int32_t height = stub::RenderTexture_get_height(f, source);
  uint32_t history = self->historyTexture.get().address;
  if (!stub::Object_op_Implicit(f, history) ||
      stub::RenderTexture_get_width(f, history) != width ||
      stub::RenderTexture_get_height(f, history) != height) {
    if (stub::Object_op_Implicit(f, history)) stub::Object_DestroyImmediate(f, history);
    history = stub::RenderTexture_New(f, width, height, 0);
    stub::Object_set_hideFlags(f, history, kGse7HistoryHideFlags);
    self->historyTexture = gref<Object>(history);
    stub::Graphics_Blit(f, source, history);
  }
  if (self->smoothHistory) {
    const uint32_t smooth = stub::RenderTexture_GetTemporary(
        f, width / kGse7SmoothDivisor, height / kGse7SmoothDivisor, 0);
    stub::Graphics_Blit(f, history, smooth);
    stub::Graphics_Blit(f, smooth, history);
    stub::RenderTexture_ReleaseTemporary(f, smooth);
  }
  self->blend = stub::Mathf_ClampFloat(f, self->blend, SlotFloat(f, kGse7BlendMin),
                                       SlotFloat(f, kGse7BlendMax));
  const uint32_t material = self->material.get().address;
  stub::Material_SetTexture(f, material, SlotString(f, kGse7HistoryName), history);
  stub::Material_SetFloat(
      f, material, SlotString(f, kGse7BlendName),
      script::ToSingle(script::Widen(SlotFloat(f, kGse7BlendBase)) - script::Widen(self->blend)));
  stub::Graphics_BlitMaterial(f, source, history, material);
  stub::Graphics_Blit(f, history, destination);
}

bool GameScreenEffect7_GetActive(Frame&, gref<GameScreenEffect7> self) { return self->active; }

void GameScreenEffect7_SetActive(Frame&, gref<GameScreenEffect7> self, bool value) {
  self->active = value;
}

// Off, and the history handed to the engine's ordinary destruction (at the frame's end); the field
// keeps the reference, which the next active frame reads as missing.
void GameScreenEffect7_ResetHistory(Frame& f, gref<GameScreenEffect7> self) {
  self->active = false;
  stub::Object_Destroy(f, self->historyTexture.get().address);
}
