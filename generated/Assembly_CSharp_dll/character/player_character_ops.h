// Shared helpers of PlayerCharacter's sources: the engine's presence test, component and
// transform look-ups, the central manager and the sound manager, actions bound to the
// character's own methods, and the strategy's eight operations.
#pragma once

#include "effects/camera_rig.h"
#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "character/effect_settings.h"
#include "engine_stubs.h"
#include "player/managed/box.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "player/managed/object.h"
#include "character/player_character.h"
#include "strategies/player_character_strategy.h"
#include "input/player_input_controller.h"
#include "script/calls.h"
#include "sound/sound_manager.h"

namespace pc {

// The engine's truth test: not null and not destroyed.
inline bool Present(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

inline uint32_t GameObjectOf(Frame& f, uint32_t component) {
  return stub::Component_get_gameObject(f, component);
}
inline uint32_t TransformOf(Frame& f, uint32_t component) {
  return stub::Component_get_transform(f, component);
}
inline uint32_t ObjectTransform(Frame& f, uint32_t game_object) {
  return stub::GameObject_get_transform(f, game_object);
}
// The component of a class on a game object (0 when it has none).
inline uint32_t ComponentOn(Frame& f, uint32_t game_object, uint32_t class_slot) {
  return stub::GameObject_GetComponent(f, game_object, SlotClass(f, class_slot));
}
// The component of a class beside a component (on the same game object).
inline uint32_t ComponentBeside(Frame& f, uint32_t component, uint32_t class_slot) {
  return stub::Component_GetComponent(f, component, SlotClass(f, class_slot));
}
inline Vector3 PositionOf(Frame& f, uint32_t component) {
  return stub::Transform_get_position(f, TransformOf(f, component));
}
inline Vector3 SlotVector(Frame& f, uint32_t first_slot) {
  return script::SlotVector3(f, first_slot);
}
inline Quaternion Identity() { return Quaternion{0.0f, 0.0f, 0.0f, 1.0f}; }

inline gref<SoundManager> Sounds(Frame& f) { return stub::SoundManager_get_Instance(f); }
// The sound manager plays a sound at a position.
inline void PlaySoundAt(Frame& f, int32_t sound, Vector3 position) {
  stub::SoundManager_PlayEffectAt(f, Sounds(f), sound, position);
}

// An action (no-argument delegate) bound to this character and the method of a slot.
inline DelegateRef Action(Frame& f, gref<PlayerCharacter> self, uint32_t method_slot) {
  return managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                              SlotWord(f, method_slot));
}

// The strategy's operations (no null test: a missing strategy raises the null-reference
// exception at the call).
inline gref<PlayerCharacterStrategy> StrategyOf(gref<PlayerCharacter> self) {
  return self->strategy.get();
}

// The input controller the engine finds on the character's own game object (not the field).
inline gref<PlayerInputController> OwnController(Frame& f, gref<PlayerCharacter> self) {
  return gref<PlayerInputController>(ComponentBeside(f, self.address, kClassPlayerInputController));
}

// The parent transform of a component's game object's transform.
inline uint32_t ParentOf(Frame& f, uint32_t component) {
  return stub::Transform_get_parent(f, ObjectTransform(f, GameObjectOf(f, component)));
}

// A clip's animation state on an animation component.
inline uint32_t ClipState(Frame& f, uint32_t animation, uint32_t clip_slot) {
  return stub::Animation_get_Item(f, animation, SlotString(f, clip_slot));
}

// An instantiated copy of a source object at a position with the identity rotation, which must be
// a game object (invalid-cast exception otherwise).
inline uint32_t CopyAt(Frame& f, uint32_t source, Vector3 position) {
  return managed::CastClass(stub::Object_InstantiateAt(f, source, position, Identity()),
                            SlotClass(f, kClassGameObject));
}

// The per-slot loop over the other players: slot from 0 while below the player count (unsigned),
// skipping the character's own slot.
template <typename F>
void ForOtherSlots(Frame& f, gref<PlayerCharacter> self, F&& call) {
  const uint32_t count = static_cast<uint32_t>(stub::CentralManager_GetPlayerCount(f, Manager(f)));
  for (uint32_t slot = 0; slot < count; ++slot) {
    if (static_cast<int32_t>(slot) == self->playerIndex.get()) continue;
    call(static_cast<int32_t>(slot));
  }
}

// The camera rig: the rig component on the object two transform levels above the main camera
// (the camera fetched afresh; a missing rig raises the null-reference exception).
inline gref<CameraRig> RigOf(Frame& f) {
  const uint32_t camera = stub::Camera_get_main(f);
  const uint32_t holder = stub::Transform_get_parent(
      f, stub::Transform_get_parent(f, TransformOf(f, camera)));
  const gref<CameraRig> rig(ComponentOn(f, GameObjectOf(f, holder), kClassCameraRig));
  if (!rig) managed::ThrowNullReference();
  return rig;
}

// The effect settings component's first field.
inline void SetEffectSetting(Frame& f, uint32_t game_object, float value) {
  const gref<EffectSettings> settings(ComponentOn(f, game_object, kClassEffectSettings));
  if (!settings) managed::ThrowNullReference();
  settings->value = value;
}

}  // namespace pc
