// GameScreenEffect6: one blit through the material while active, a plain copy otherwise.
#include "effects/game_screen_effect6.h"

#include "effects/game_screen_effects.h"

// Draws a rendered frame either through the effect's material or as a plain copy, depending on the
// flag that GameScreenEffect6_SetActive writes. Start clears that flag, so switching the effect on
// has to come after it.
void GameScreenEffect6_ctor(Frame& f, gref<GameScreenEffect6> self) {
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect6_UpdateMaterial(Frame& f, gref<GameScreenEffect6> self) {
  UpdateEffectMaterial(f, self);
}

void GameScreenEffect6_Start(Frame& f, gref<GameScreenEffect6> self) {
  self->active = false;
  StartGameEffect(f, self, kGse6ShaderName, &GameScreenEffect6_UpdateMaterial);
}

void GameScreenEffect6_RenderImage(Frame& f, gref<GameScreenEffect6> self, uint32_t source,
                                   uint32_t destination) {
  if (!self->active) {
    stub::Graphics_Blit(f, source, destination);
    return;
  }
  // The material is refreshed before the blit reads it, and only on the active path.
  fn::GameScreenEffect6_UpdateMaterial(f, self);
  stub::Graphics_BlitMaterial(f, source, destination, self->material.get().address);
}

bool GameScreenEffect6_GetActive(Frame&, gref<GameScreenEffect6> self) { return self->active; }

void GameScreenEffect6_SetActive(Frame&, gref<GameScreenEffect6> self, bool value) {
  self->active = value;
}
