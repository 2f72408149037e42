// GameScreenEffect3: one material from its shader, one blit through it each frame.
#include "game_screen_effect3.h"

void GameScreenEffect3_ctor(Frame& f, gref<GameScreenEffect3> self) {
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect3_EnsureMaterial(Frame& f, gref<GameScreenEffect3> self) {
  EnsureEffectMaterial(f, self);
}

void GameScreenEffect3_StartEffect(Frame& f, gref<GameScreenEffect3> self) {
  StartWithShaderNamed(f, self, kGse3ShaderName);
}

// GameScreenEffect3::RenderEffect: the material kept up to date, and the frame drawn through it
// (the material is not tested: a rendering effect holds one).
void GameScreenEffect3_RenderEffect(Frame& f, gref<GameScreenEffect3> self, uint32_t source,
                                     uint32_t destination) {
  script::CallVirtual(f, self, kSlotGseEnsureMaterial);
  stub::Graphics_BlitMaterial(f, source, destination, self->effectMaterial.get().address);
}

void GameScreenEffect3_ScriptBody(Frame&, gref<GameScreenEffect3>) {}
