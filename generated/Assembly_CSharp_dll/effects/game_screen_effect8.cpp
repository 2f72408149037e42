// GameScreenEffect8: the progress by the frame time, two parameters and one blit while active; a
// plain copy otherwise.
#include "effects/game_screen_effect8.h"

#include "effects/game_screen_effects.h"

void GameScreenEffect8_ctor(Frame& f, gref<GameScreenEffect8> self) {
  self->progress = SlotFloat(f, kGse8ProgressInitial);
  self->secondParameter = SlotFloat(f, kGse8SecondInitial);
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect8_UpdateMaterial(Frame& f, gref<GameScreenEffect8> self) {
  UpdateEffectMaterial(f, self);
}

void GameScreenEffect8_Start(Frame& f, gref<GameScreenEffect8> self) {
  self->progress = SlotFloat(f, kGse8ProgressStart);
  self->secondParameter = SlotFloat(f, kGse8SecondStart);
  self->active = false;
  StartGameEffect(f, self, kGse8ShaderName, &GameScreenEffect8_UpdateMaterial);
}

// The frame that reaches the end is still drawn through the material; the effect is then off and
// its progress back at the reset value.
void GameScreenEffect8_RenderImage(Frame& f, gref<GameScreenEffect8> self, uint32_t source,
                                   uint32_t destination) {
  if (!self->active) {
    stub::Graphics_Blit(f, source, destination);
    return;
  }
  self->progress = script::ToSingle(
      script::Widen(self->progress) +
      script::Widen(stub::Time_get_deltaTime(f)) * script::Widen(SlotFloat(f, kGse8ProgressRate)));
  fn::GameScreenEffect8_UpdateMaterial(f, self);
  const uint32_t material = self->material.get().address;
  stub::Material_SetFloat(f, material, SlotString(f, kGse8ProgressName), self->progress);
  stub::Material_SetFloat(f, material, SlotString(f, kGse8SecondName), self->secondParameter);
  stub::Graphics_BlitMaterial(f, source, destination, material);
  if (self->progress >= SlotFloat(f, kGse8ProgressEnd)) {
    self->active = false;
    self->progress = SlotFloat(f, kGse8ProgressReset);
  }
}

bool GameScreenEffect8_GetActive(Frame&, gref<GameScreenEffect8> self) { return self->active; }

void GameScreenEffect8_SetActive(Frame&, gref<GameScreenEffect8> self, bool value) {
  self->active = value;
}
