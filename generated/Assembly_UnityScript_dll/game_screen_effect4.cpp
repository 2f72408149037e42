// GameScreenEffect4: one material from its shader; before each blit through it, the target's
// viewport point as its view camera sees it, as a vector of the material.
#include "game_screen_effect4.h"

void GameScreenEffect4_ctor(Frame& f, gref<GameScreenEffect4> self) {
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect4_EnsureMaterial(Frame& f, gref<GameScreenEffect4> self) {
  EnsureEffectMaterial(f, self);
}

void GameScreenEffect4_StartEffect(Frame& f, gref<GameScreenEffect4> self) {
  StartWithShaderNamed(f, self, kGse4ShaderName);
}

// GameScreenEffect4::RenderEffect: the material kept up to date; the target's world position,
// converted by the view camera to its viewport and widened to four components, set on the
// material, every frame anew; then the blit. Nothing is tested first: a rendering effect holds a
// material, a target and a camera.
void GameScreenEffect4_RenderEffect(Frame& f, gref<GameScreenEffect4> self, uint32_t source,
                                    uint32_t destination) {
  script::CallVirtual(f, self, kSlotGseEnsureMaterial);
  const Vector3 position = stub::Transform_get_position(f, self->target.get().address);
  const Vector3 point =
      stub::Camera_WorldToViewportPoint(f, self->viewCamera.get().address, position);
  stub::Material_SetVector(f, self->effectMaterial.get().address, SlotString(f, kGse4PointName),
                           stub::Vector4_op_ImplicitVector3(f, point));
  stub::Graphics_BlitMaterial(f, source, destination, self->effectMaterial.get().address);
}

void GameScreenEffect4_ScriptBody(Frame&, gref<GameScreenEffect4>) {}
