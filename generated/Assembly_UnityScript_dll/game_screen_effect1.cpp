// GameScreenEffect1: one material from its shader, one blit through it each frame.
#include "game_screen_effect1.h"

void GameScreenEffect1_ctor(Frame& f, gref<GameScreenEffect1> self) {
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect1_EnsureMaterial(Frame& f, gref<GameScreenEffect1> self) {
  EnsureEffectMaterial(f, self);
}

void GameScreenEffect1_StartEffect(Frame& f, gref<GameScreenEffect1> self) {
  StartWithShaderNamed(f, self, kGse1ShaderName);
}

// GameScreenEffect1::RenderEffect: the material kept up to date, and the frame drawn through it
// (the material is not tested: a rendering effect holds one).
void GameScreenEffect1_RenderEffect(Frame& f, gref<GameScreenEffect1> self, uint32_t source,
                                     uint32_t destination) {
  script::CallVirtual(f, self, kSlotGseEnsureMaterial);
  stub::Graphics_BlitMaterial(f, source, destination, self->effectMaterial.get().address);
}

void GameScreenEffect1_ScriptBody(Frame&, gref<GameScreenEffect1>) {}
