// GameScreenEffect5: the fade step, the point and one blit through the material.
#include "effects/game_screen_effect5.h"

#include "effects/game_screen_effects.h"

void GameScreenEffect5_ctor(Frame& f, gref<GameScreenEffect5> self) {
  self->fadeAmount = SlotFloat(f, kGse5FadeInitial);
  stub::ScreenEffectBase_ctor(f, self.address);
}

void GameScreenEffect5_UpdateMaterial(Frame& f, gref<GameScreenEffect5> self) {
  UpdateEffectMaterial(f, self);
}

void GameScreenEffect5_Start(Frame& f, gref<GameScreenEffect5> self) {
  StartGameEffect(f, self, kGse5ShaderName, &GameScreenEffect5_UpdateMaterial);
}

// The fade steps once a rendered frame (not by the frame time): down by a step while above the
// floor (it may end below it by less than a step); up by a step, snapped to the cap once past the
// threshold, and the at-ceiling value from the ceiling on.
void GameScreenEffect5_RenderImage(Frame& f, gref<GameScreenEffect5> self, uint32_t source,
                                   uint32_t destination) {
  const float fade = self->fadeAmount;
  if (self->fadingOut) {
    if (fade > SlotFloat(f, kGse5FadeFloor)) {
      self->fadeAmount =
          script::ToSingle(script::Widen(fade) - script::Widen(SlotFloat(f, kGse5FadeOutStep)));
    }
  } else if (fade >= SlotFloat(f, kGse5FadeCeiling)) {
    self->fadeAmount = SlotFloat(f, kGse5AtCeiling);
  } else {
    self->fadeAmount =
        script::ToSingle(script::Widen(fade) + script::Widen(SlotFloat(f, kGse5FadeInStep)));
    if (self->fadeAmount >= SlotFloat(f, kGse5CapThreshold)) {
      self->fadeAmount = SlotFloat(f, kGse5CapValue);
    }
  }
  fn::GameScreenEffect5_UpdateMaterial(f, self);
  const uint32_t transform = stub::Component_get_transform(f, self->target.get().address);
  const Vector3 p = stub::Camera_WorldToViewportPoint(f, self->viewCamera.get().address,
                                                      stub::Transform_get_position(f, transform));
  stub::Material_SetVector(f, self->material.get().address, SlotString(f, kGse5PointName),
                           Vector4{p.x, p.y, p.z, self->fadeAmount});
  stub::Graphics_BlitMaterial(f, source, destination, self->material.get().address);
}

bool GameScreenEffect5_GetFadingOut(Frame&, gref<GameScreenEffect5> self) {
  return self->fadingOut;
}

void GameScreenEffect5_SetFadingOut(Frame&, gref<GameScreenEffect5> self, bool value) {
  self->fadingOut = value;
}
