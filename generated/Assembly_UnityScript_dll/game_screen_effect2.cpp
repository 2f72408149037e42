// GameScreenEffect2: one material from its shader; before each blit through it, the target
// texture of its camera (looked up once by resource name) bound to the material.
#include "game_screen_effect2.h"

#include "player/managed/class.h"

void GameScreenEffect2_ctor(Frame& f, gref<GameScreenEffect2> self) {
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect2_EnsureMaterial(Frame& f, gref<GameScreenEffect2> self) {
  EnsureEffectMaterial(f, self);
}

// GameScreenEffect2::StartEffect: the camera by its resource name when none is present (kept only
// when it is a camera), then the shader, the material and the support check.
void GameScreenEffect2_StartEffect(Frame& f, gref<GameScreenEffect2> self) {
  if (!stub::Object_op_Implicit(f, self->parameterSource.get().address)) {
    const uint32_t found = stub::Resources_Load(f, SlotString(f, kGse2SourceName));
    self->parameterSource = gref<Object>(managed::AsInstance(found, SlotClass(f, kClassCamera)));
  }
  StartWithShaderNamed(f, self, kGse2ShaderName);
}

// GameScreenEffect2::RenderEffect: the material kept up to date; with a material and then a
// camera present, the camera's target texture bound to it; the blit in every case.
void GameScreenEffect2_RenderEffect(Frame& f, gref<GameScreenEffect2> self, uint32_t source,
                                    uint32_t destination) {
  script::CallVirtual(f, self, kSlotGseEnsureMaterial);
  if (stub::Object_op_Implicit(f, self->effectMaterial.get().address) &&
      stub::Object_op_Implicit(f, self->parameterSource.get().address)) {
    const uint32_t texture = stub::Camera_get_targetTexture(f, self->parameterSource.get().address);
    stub::Material_SetTexture(f, self->effectMaterial.get().address,
                              SlotString(f, kGse2TextureName), texture);
  }
  stub::Graphics_BlitMaterial(f, source, destination, self->effectMaterial.get().address);
}

void GameScreenEffect2_ScriptBody(Frame&, gref<GameScreenEffect2>) {}
