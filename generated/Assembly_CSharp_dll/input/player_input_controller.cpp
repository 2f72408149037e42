// PlayerInputController: construction and start-up, the direction masks, the switches and setters
// other classes call, the hop timing, the reset of the hop state, placement, the landing check,
// the forced finish of a hop, and the manager's time-factor callback.
#include "input/player_input_controller.h"

#include <cmath>

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "looks/mesh_swapper.h"
#include "player/managed/box.h"
#include "player/managed/delegate.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "carriers/rotation_follower.h"
#include "utility/ray_query_helpers.h"
#include "sound/sound_manager.h"

namespace {

bool Live(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

gref<ArrayOf<int32_t>> Masks(gref<PlayerInputController> self) {
  const gref<ArrayOf<int32_t>> masks = self->directionMasks;
  if (!masks) managed::ThrowNullReference();
  return masks;
}

// One line in the engine log, with the controller as its context.
void Log(Frame& f, gref<PlayerInputController> self, StringRef line) {
  stub::Debug_LogWithContext(f, line.address, self.address);
}

uint32_t TimeBox(Frame& f) { return managed::BoxSingle(stub::Time_get_time(f)); }

// The controller's callback on the manager's time-factor event: a handler of the event's float
// type bound to RefreshHopClipSpeed, which ignores the value.
DelegateRef RefreshCallback(Frame& f, gref<PlayerInputController> self) {
  return managed::NewDelegate(SlotClass(f, kClassValueChangedHandler), self.address,
                              SlotWord(f, kPicRefreshMethod));
}

// The normalised direction from the controller towards its probe target.
void AimProbe(Frame& f, gref<PlayerInputController> self) {
  const Vector3 target =
      stub::Transform_get_position(f, stub::Component_get_transform(f, self->probeTarget.get().address));
  const Vector3 own = stub::Transform_get_position(f, stub::Component_get_transform(f, self.address));
  const double dx = script::Widen(target.x) - script::Widen(own.x);
  const double dy = script::Widen(target.y) - script::Widen(own.y);
  const double dz = script::Widen(target.z) - script::Widen(own.z);
  const Vector3 d{script::ToSingle(dx), script::ToSingle(dy), script::ToSingle(dz)};
  self->probeDirection = stub::Vector3_Normalize(f, d);
}

}  // namespace

// --- Construction and start-up ---

void PlayerInputController_ctor(Frame& f, gref<PlayerInputController> self) {
  self->hopClipSpeed = SlotFloat(f, kPicHopClipSpeed);
  self->hopRate = SlotFloat(f, kPicHopRate);
  self->clipSpeedPerRate = SlotFloat(f, kPicClipSpeedPerRate);
  self->inputEnabled = true;
  self->probeDirection = script::SlotVector3(f, kPicProbeDirection);
  self->armed = true;
  self->requireRelease = true;
  self->unused9C = SlotFloat(f, kPicUnused9C);
  self->hopCutProgress = SlotFloat(f, kPicHopCutProgress);
  self->managerOffset = SlotFloat(f, kPicManagerOffset);
}

void PlayerInputController_Start(Frame& f, gref<PlayerInputController> self) {
  fn::PlayerInputController_InitDirectionMasks(f, self);
  self->clipSpeedPerRate =
      script::ToSingle(script::Widen(self->hopClipSpeed) / script::Widen(self->hopRate));
  const uint32_t frame = stub::Component_get_transform(f, self->stepFrame.get().address);
  self->sideStep = stub::Transform_get_right(f, frame);
  self->forwardStep = stub::Transform_get_forward(f, frame);
  self->playerCharacter = gref<PlayerCharacter>(
      stub::Component_GetComponent(f, self.address, SlotClass(f, kClassPlayerCharacter)));
  self->requireRelease = fn::CentralManager_HasFlag(f, Manager(f), kPicRequireReleaseFlag);
  if (Live(f, self->startPrefab.get().address)) {
    const uint32_t copy = stub::Object_Instantiate(f, self->startPrefab.get().address);
    self->startInstance = gref<Object>(managed::AsInstance(copy, SlotClass(f, kClassGameObject)));
    if (Live(f, self->startInstance.get().address)) {
      stub::Object_DestroyAfter(f, self->startInstance.get().address,
                                SlotFloat(f, kPicStartInstanceLife));
    }
  }
  if (Live(f, self->meshSwapper.get().address)) {
    fn::MeshSwapper_MeshSwapSet(f, self->meshSwapper, SlotFloat(f, kPicStartSwapFraction));
  }
  self->hopSoundId = self->playerIndex + kPicHopSoundBase;
  // The controller enters play here the first time (its character is known only from now on).
  fn::PlayerInputController_RegisterManagerCallback(f, self);
}

// Entering play again (the object switched back on after Start): the manager's callback again.
// The first enable comes before Start, which registers it itself.
void PlayerInputController_OnEnable(Frame& f, gref<PlayerInputController> self) {
  if (self->playerCharacter) fn::PlayerInputController_RegisterManagerCallback(f, self);
}

// --- Direction masks ---

void PlayerInputController_InitDirectionMasks(Frame&, gref<PlayerInputController> self) {
  const Array<int32_t> masks = managed::NewArray<int32_t>(kPicDirectionCount);
  for (int32_t i = 0; i < kPicDirectionCount; ++i) {
    masks->set(static_cast<uint32_t>(i), kPicInitialMasks[i]);
  }
  self->directionMasks = masks;
}

void PlayerInputController_ReverseDirections(Frame&, gref<PlayerInputController> self) {
  for (uint32_t first : {0u, 2u}) {
    const int32_t a = Masks(self)->at(first);
    Masks(self)->set(first, Masks(self)->at(first + 1));
    Masks(self)->set(first + 1, a);
  }
}

void PlayerInputController_ToggleAltDirectionBits(Frame&, gref<PlayerInputController> self) {
  for (int32_t i = 0; i < kPicDirectionCount; ++i) {
    const uint32_t at = static_cast<uint32_t>(i);
    Masks(self)->set(at, Masks(self)->at(at) ^ kPicAltBits[i]);
  }
}

void PlayerInputController_SetAltDirectionBits(Frame&, gref<PlayerInputController> self) {
  for (int32_t i = 0; i < kPicDirectionCount; ++i) {
    const uint32_t at = static_cast<uint32_t>(i);
    Masks(self)->set(at, Masks(self)->at(at) | kPicAltBits[i]);
  }
}

// --- Side targets and switches ---

void PlayerInputController_SetPlusSideTarget(Frame& f, gref<PlayerInputController> self,
                                             gref<Object> target) {
  Log(f, self, stub::String_ConcatObjects4(f, SlotString(f, kPicPlusTargetText).address, target,
                                           SlotString(f, kPicTargetTimeText).address, TimeBox(f)));
  self->plusSideTarget = target;
}

void PlayerInputController_SetMinusSideTarget(Frame& f, gref<PlayerInputController> self,
                                              gref<Object> target) {
  Log(f, self, stub::String_ConcatObjects4(f, SlotString(f, kPicMinusTargetText).address, target,
                                           SlotString(f, kPicTargetTimeText).address, TimeBox(f)));
  self->minusSideTarget = target;
}

void PlayerInputController_ClearSideTargets(Frame& f, gref<PlayerInputController> self) {
  Log(f, self,
      stub::String_ConcatObjects2(f, SlotString(f, kPicClearTargetsText).address, TimeBox(f)));
  self->minusSideTarget = nullptr;
  self->plusSideTarget = nullptr;
}

void PlayerInputController_SetBlocked(Frame&, gref<PlayerInputController> self, bool blocked) {
  self->blocked = blocked;
}

void PlayerInputController_EnableInput(Frame& f, gref<PlayerInputController> self) {
  self->inputEnabled = true;
  self->hopping = false;
  self->hopProgress = SlotFloat(f, kPicEnableProgress);
}

void PlayerInputController_DisableInput(Frame& f, gref<PlayerInputController> self) {
  self->inputEnabled = false;
  self->hopping = false;
  self->hopProgress = SlotFloat(f, kPicDisableProgress);
}

// The manager's effect: its time factor set from the negated offset, and its effect switch on.
void PlayerInputController_BeginManagerEffect(Frame& f, gref<PlayerInputController> self) {
  stub::CentralManager_SetTimeFactor(f, Manager(f), -self->managerOffset.get());
  stub::CentralManager_SetSwitchA(f, Manager(f), true);
}

// Unless the manager suppresses the set-up: the time-factor callback (when there is a hop clip)
// and the character's readiness (when it has lives left); the sound level in every case.
void PlayerInputController_RegisterManagerCallback(Frame& f, gref<PlayerInputController> self) {
  if (!stub::CentralManager_IsSetupSuppressed(f, Manager(f)) &&
      Live(f, self->hopAnimation.get().address)) {
    fn::CentralManager_add_ValueChanged(f, Manager(f), RefreshCallback(f, self));
  }
  stub::SoundManager_SetLevel(f, stub::SoundManager_get_Instance(f),
                              script::SlotInt(f, kPicSoundChannel), SlotFloat(f, kPicSoundLevel));
  if (!stub::CentralManager_IsSetupSuppressed(f, Manager(f))) {
    const gref<PlayerCharacter> character = self->playerCharacter;
    if (!character) managed::ThrowNullReference();
    if (character->livesLeft != 0) stub::PlayerCharacter_ShowPlayerNumberMarker(f, character);
  }
}

void PlayerInputController_ReleaseManagerCallback(Frame& f, gref<PlayerInputController> self) {
  fn::CentralManager_remove_ValueChanged(f, Manager(f), RefreshCallback(f, self));
}

// The playing hop clip's speed follows the manager's time factor.
void PlayerInputController_RefreshHopClipSpeed(Frame& f, gref<PlayerInputController> self) {
  const uint32_t animation = self->hopAnimation.get().address;
  if (!Live(f, animation)) return;
  const float factor = stub::CentralManager_GetTimeFactor(f, Manager(f));
  const StringRef clip = SlotString(f, kPicHopClip);
  if (!stub::Animation_IsPlaying(f, animation, clip)) return;
  const uint32_t state = stub::Animation_get_Item(f, animation, clip);
  const float speed = stub::AnimationState_get_speed(f, state);
  if (!(speed == factor)) {
    stub::AnimationState_set_speed(
        f, state, script::ToSingle(script::Widen(self->hopClipSpeed) * script::Widen(factor)));
  }
}

// --- Hop timing ---

void PlayerInputController_SetHopTiming(Frame&, gref<PlayerInputController> self, float rate) {
  self->hopRate = rate;
  self->hopClipSpeed =
      script::ToSingle(script::Widen(self->clipSpeedPerRate) * script::Widen(rate));
}

// The clip speed moves by clipSpeedPerRate x delta, added and rounded once (a fused
// multiply-add).
void PlayerInputController_AdjustHopTiming(Frame&, gref<PlayerInputController> self,
                                           float delta) {
  self->hopRate = script::ToSingle(script::Widen(self->hopRate) + script::Widen(delta));
  // One fused multiply-add in single precision: the exact sum, rounded once (a sum rounded to
  // double precision first can land on a single-precision tie and round the wrong way).
  self->hopClipSpeed = std::fmaf(self->clipSpeedPerRate, delta, self->hopClipSpeed);
}

// --- Reset, placement, landing and finish ---

void PlayerInputController_HaltCharacter(Frame& f, gref<PlayerInputController> self) {
  stub::MonoBehaviour_StopAllCoroutines(f, self->playerCharacter.get().address);
}

void PlayerInputController_ResetHopState(Frame& f, gref<PlayerInputController> self) {
  self->hopping = false;
  self->hopProgress = SlotFloat(f, kPicResetProgress);
  self->minusSideTarget = nullptr;
  self->plusSideTarget = nullptr;
  fn::PlayerInputController_HaltCharacter(f, self);
  self->blocked = false;
  if (Live(f, self->probeTarget.get().address)) {
    const Vector3 up = stub::Vector3_get_up(f);
    self->probeDirection = Vector3{-up.x.get(), -up.y.get(), -up.z.get()};
  }
  if (Live(f, self->model.get().address)) {
    stub::Transform_set_rotation(
        f, stub::GameObject_get_transform(f, self->model.get().address),
        stub::Quaternion_Euler(f, script::SlotVector3(f, kPicModelResetAngles)));
  }
}

void PlayerInputController_PlaceCharacter(Frame& f, gref<PlayerInputController> self,
                                          gref<Object>) {
  fn::PlayerInputController_ResetHopState(f, self);
  if (Live(f, self->probeTarget.get().address)) AimProbe(f, self);
}

void PlayerInputController_CheckLanding(Frame& f, gref<PlayerInputController> self) {
  if (self->hopping) return;
  const gref<PlayerCharacter> character = self->playerCharacter;
  if (!character) managed::ThrowNullReference();
  const gref<RotationFollower> carried(character->flagComponent.get().address);
  if (!carried) managed::ThrowNullReference();
  if (carried->Displaced) return;  // riding a carrier: no landing check
  if (Live(f, self->probeTarget.get().address)) AimProbe(f, self);
  const Vector3 origin = stub::Transform_get_position(
      f, stub::Component_get_transform(f, self->rayOrigin.get().address));
  if (!fn::RayQueryHelpers_RaycastMask10(f, origin, self->probeDirection,
                                         SlotFloat(f, kPicProbeDistance))) {
    return;
  }
  Log(f, self, stub::String_ConcatObjects3(f, SlotString(f, kPicLandingText).address, TimeBox(f),
                                           SlotString(f, kPicLandingEndText).address));
  stub::PlayerCharacter_DieByFirstCause(f, character);  // the probe hit
}

void PlayerInputController_FinishHop(Frame& f, gref<PlayerInputController> self) {
  if (self->hopping) {
    const double frame_step = script::Widen(self->hopRate) * script::Widen(stub::Time_get_deltaTime(f));
    const float step = script::ToSingle(
        frame_step * script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
    self->hopProgress = script::ToSingle(script::Widen(self->hopProgress) + script::Widen(step));
    // The part of the hop still ahead before this step.
    const double ahead = (script::Widen(SlotFloat(f, kPicHopLength)) -
                          script::Widen(self->hopProgress)) + script::Widen(step);
    const Vector3 d = self->hopDisplacement;
    stub::Transform_TranslateSpace(f, stub::Component_get_transform(f, self.address),
                                   Vector3{script::ToSingle(script::Widen(d.x) * ahead),
                                           script::ToSingle(script::Widen(d.y) * ahead),
                                           script::ToSingle(script::Widen(d.z) * ahead)},
                                   kPicHopSpace);
    self->hopProgress = SlotFloat(f, kPicFinishProgress);
    self->hopping = false;
    if (Live(f, self->meshSwapper.get().address)) {
      fn::MeshSwapper_MeshSwapSet(f, self->meshSwapper, self->hopProgress);
    }
  }
  fn::PlayerInputController_CheckLanding(f, self);
}
