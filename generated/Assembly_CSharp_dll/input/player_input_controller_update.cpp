// PlayerInputController's per-frame update: it reads the player's button word, fires actions,
// starts hops (or side steps) from idle, advances a hop frame by frame with its mesh parts, turns
// or reverses it in no-death mode, cuts a blocked hop and ends it with the landing. Also the
// mid-hop turn (RedirectHop) and the hop sound setter.
//
// The arithmetic is that of the original: a frame's step is hopRate x frame time x time factor in
// double precision, rounded once to single; the progress is a single-precision sum; the hop's
// last frame moves by the part of the hop that was still ahead, so that an unredirected hop
// always covers hopDisplacement x (hop length - the progress it started from).
#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "input/input_blocker.h"
#include "input/input_source_registry.h"
#include "looks/mesh_swapper.h"
#include "player/managed/exception.h"
#include "character/player_character.h"
#include "input/player_input_controller.h"
#include "utility/ray_query_helpers.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t kPicActionBits[] = {0x10, 0x20, 0x10000, 0x20000};
// The mid-hop test order of the directions, and the opposite of each direction.
constexpr int32_t kPicRedirectOrder[] = {2, 3, 0, 1};
constexpr int32_t kPicOpposite[] = {1, 0, 3, 2};
constexpr int32_t kPicMoveRefusedMode = 4;

bool Present(Frame& f, uint32_t object) { return stub::Object_op_Implicit(f, object); }

uint32_t OwnTransform(Frame& f, gref<PlayerInputController> self) {
  return stub::Component_get_transform(f, self.address);
}

// Element d of the direction masks, with the class library's checks.
int32_t MaskOf(gref<PlayerInputController> self, int32_t d) {
  const gref<ArrayOf<int32_t>> masks = self->directionMasks;
  if (!masks) managed::ThrowNullReference();
  return masks->at(static_cast<uint32_t>(d));
}

// The whole-hop displacement of direction d: forwardStep, its negation, sideStep, its negation.
Vector3 DisplacementOf(gref<PlayerInputController> self, int32_t d) {
  const Vector3 v = d < 2 ? self->forwardStep : self->sideStep;
  if (d % 2 == 0) return v;
  return Vector3{-v.x.get(), -v.y.get(), -v.z.get()};
}

// v x k, each product in double precision rounded to single.
Vector3 Scaled(const Vector3& v, double k) {
  return Vector3{script::ToSingle(script::Widen(v.x) * k), script::ToSingle(script::Widen(v.y) * k),
                 script::ToSingle(script::Widen(v.z) * k)};
}

// In world axes: the character's own transform is turned (the body's turns at death and
// respawn turn it by half a circle), and a move in its own axes would go where the blocker ray
// did not look, through the walls behind it.
void Translate(Frame& f, gref<PlayerInputController> self, const Vector3& by) {
  stub::Transform_TranslateSpace(f, OwnTransform(f, self), by, kPicHopSpace);
}

void SetModelRotation(Frame& f, gref<PlayerInputController> self, const Vector3& euler) {
  stub::Transform_set_localRotation(f, stub::GameObject_get_transform(f, self->model.get().address),
                                    stub::Quaternion_Euler(f, euler));
}

void ShowMeshPart(Frame& f, gref<PlayerInputController> self) {
  if (Present(f, self->meshSwapper.get().address)) {
    fn::MeshSwapper_MeshSwapSet(f, self->meshSwapper, self->hopProgress);
  }
}

bool AnyActionBit(int32_t buttons) {
  for (int32_t bit : kPicActionBits) {
    if ((buttons & bit) != 0) return true;
  }
  return false;
}

// Direction 2 or 3 pressed while armed with its side-step target present: the controller turns
// about the step frame's position and takes the target's position and rotation; the target is
// used up. True when the side step happened.
bool SideStep(Frame& f, gref<PlayerInputController> self, int32_t d) {
  const uint32_t target = (d == 2 ? self->plusSideTarget : self->minusSideTarget).get().address;
  if (!self->armed || !Present(f, target)) return false;
  const uint32_t frame = stub::Component_get_transform(f, self->stepFrame.get().address);
  const Vector3 pivot = stub::Transform_get_position(f, frame);
  const Vector3 axis = stub::Transform_get_forward(f, frame);
  const float angle = SlotFloat(f, d == 2 ? kPicPlusSideAngle : kPicMinusSideAngle);
  stub::Transform_RotateAround(f, OwnTransform(f, self), pivot, axis, angle);
  const uint32_t target_transform = stub::GameObject_get_transform(f, target);
  stub::Transform_set_position(f, OwnTransform(f, self),
                               stub::Transform_get_position(f, target_transform));
  stub::Transform_set_rotation(f, OwnTransform(f, self),
                               stub::Transform_get_rotation(f, target_transform));
  if (d == 2) {
    self->plusSideTarget = nullptr;
  } else {
    self->minusSideTarget = nullptr;
  }
  self->armed = false;
  return true;
}

// A hop in the chosen direction, unless the blocker ray hits or the manager refuses it in its
// mode 4; either way the controller is disarmed.
//
// A hop that starts becomes the current direction that a mid-hop press is compared with: in
// no-death mode the hop's own button, still held on its first frames as it usually is, is then
// the same direction and leaves the hop going. (Compared with the last turn's direction instead,
// a held press of that direction's opposite would reverse every hop at once: the character could
// never hop that way, nor, after a turn, against the turn.)
void StartHop(Frame& f, gref<PlayerInputController> self, int32_t direction,
              const Vector3& displacement) {
  const Vector3 origin = stub::Transform_get_position(
      f, stub::Component_get_transform(f, self->rayOrigin.get().address));
  const bool ray_hit = fn::RayQueryHelpers_RaycastMask4000(f, origin, displacement,
                                                           SlotFloat(f, kPicBlockerRayLength));
  const bool refused = !ray_hit &&
                       stub::CentralManager_GetMode(f, Manager(f)) == kPicMoveRefusedMode &&
                       stub::CentralManager_AnyPlayerBlocked(f, Manager(f), displacement.x,
                                                             displacement.y, displacement.z);
  if (!ray_hit && !refused) {
    self->hopping = true;
    self->hopDisplacement = displacement;
    self->currentDirection = direction;
    const uint32_t animation = self->hopAnimation.get().address;
    if (Present(f, animation)) {
      const StringRef clip = SlotString(f, kPicHopClip);
      stub::Animation_Play(f, animation, clip);
      const uint32_t state = stub::Animation_get_Item(f, animation, clip);
      const float factor = stub::CentralManager_GetTimeFactor(f, Manager(f));
      stub::AnimationState_set_speed(
          f, state, script::ToSingle(script::Widen(self->hopClipSpeed) * script::Widen(factor)));
    }
    const gref<PlayerCharacter> character = self->playerCharacter;
    if (!character) managed::ThrowNullReference();
    stub::SoundManager_PlayEffectOn(f, stub::SoundManager_get_Instance(f), self->hopSoundId,
                                    character->tunedComponent.get().address);
  }
  self->armed = false;
}

// Steps 5 to 10: no hop under way.
void IdleFrame(Frame& f, gref<PlayerInputController> self, int32_t buttons) {
  fn::PlayerInputController_CheckLanding(f, self);
  Vector3 displacement{0.0f, 0.0f, 0.0f};
  int32_t direction = -1;  // none chosen
  for (int32_t d = 0; d < kPicDirectionCount; ++d) {
    if ((MaskOf(self, d) & buttons) == 0) continue;
    displacement = DisplacementOf(self, d);
    direction = d;
    if (Present(f, self->model.get().address)) {
      SetModelRotation(f, self, script::SlotVector3(f, kPicStartOrientation + 3 * d));
    }
    if (d >= 2 && SideStep(f, self, d)) return;
    break;
  }
  if (buttons != 0 && self->armed && direction >= 0) StartHop(f, self, direction, displacement);
  if (buttons != 0 && self->requireRelease) return;
  self->armed = true;
}

// Steps 11 to 17: a hop under way.
void HopFrame(Frame& f, gref<PlayerInputController> self, int32_t buttons) {
  const double frame_step =
      script::Widen(self->hopRate) * script::Widen(stub::Time_get_deltaTime(f));
  const float step = script::ToSingle(
      frame_step * script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));

  if (buttons != 0 && stub::CentralManager_GetSwitchA(f, Manager(f))) {  // no-death mode
    for (int32_t d : kPicRedirectOrder) {
      if ((MaskOf(self, d) & buttons) == 0) continue;
      const float yaw = SlotFloat(f, kPicTurnYaw + static_cast<uint32_t>(d));
      if (fn::PlayerInputController_RedirectHop(f, self, d, kPicOpposite[d],
                                                DisplacementOf(self, d), yaw)) {
        return;
      }
      break;
    }
  }

  self->hopProgress = script::ToSingle(script::Widen(self->hopProgress) + script::Widen(step));
  if (self->blocked && self->hopProgress > self->hopCutProgress &&
      Present(f, self->playerCharacter.get().address)) {
    fn::PlayerInputController_HaltCharacter(f, self);
    stub::PlayerCharacter_ResetPosition(f, self->playerCharacter);  // the hop was cut
    // The character's reaction to the cut, the return to its reset point, ends the hop: nothing
    // of it is left to move, and the character stays on that point. A reaction that lets the hop
    // go on is cut again on every frame until the hop ends.
    if (!self->hopping) return;
  }
  // Strict tests: a NaN progress fails both and the hop goes on.
  const bool ends = (stub::CentralManager_GetSwitchA(f, Manager(f)) &&
                     self->hopProgress > self->hopCutProgress) ||
                    self->hopProgress > SlotFloat(f, kPicHopEndThreshold);
  if (!ends) {
    Translate(f, self, Scaled(self->hopDisplacement, script::Widen(step)));
    ShowMeshPart(f, self);
    return;
  }
  const double ahead =
      (script::Widen(SlotFloat(f, kPicHopLength)) - script::Widen(self->hopProgress)) +
      script::Widen(step);
  Translate(f, self, Scaled(self->hopDisplacement, ahead));
  self->hopProgress = SlotFloat(f, kPicHopEndProgress);
  self->hopping = false;
  fn::PlayerInputController_HaltCharacter(f, self);
  ShowMeshPart(f, self);
  const gref<PlayerCharacter> character = self->playerCharacter;
  if (!character) managed::ThrowNullReference();
  stub::PlayerCharacter_UpdateBoardRow(f, character);  // the hop landed
}

}  // namespace

void PlayerInputController_InputUpdate(Frame& f, gref<PlayerInputController> self) {
  if (stub::CentralManager_IsOutOfPlay(f, Manager(f))) return;  // controls locked
  if (!self->inputEnabled) return;
  if (stub::InputBlocker_IsBlocking(f, stub::InputBlocker_get_Instance(f))) return;

  const gref<InputSourceRegistry> registry = stub::InputSourceRegistry_get_Instance(f);
  const gref<ArrayOf<int32_t>> table = Manager(f)->controllerOfSlot;
  if (!table) managed::ThrowNullReference();
  const int32_t controller = table->at(static_cast<uint32_t>(self->playerIndex.get()));
  const int32_t buttons = fn::InputSourceRegistry_GetButtons(f, registry, controller);

  if (AnyActionBit(buttons) && Present(f, self->playerCharacter.get().address)) {
    stub::PlayerCharacter_UseAction(f, self->playerCharacter);
  }
  if (!self->hopping) {
    IdleFrame(f, self, buttons);
  } else {
    HopFrame(f, self, buttons);
  }
}

// A direction pressed during a hop in no-death mode. The press disarms in every case; the hop's
// own direction (that of its start or of its last turn) ignores it, its opposite stops the hop
// where it is, any other direction turns the hop and carries the progress made so far over onto the
// new direction.
bool PlayerInputController_RedirectHop(Frame& f, gref<PlayerInputController> self,
                                       int32_t direction, int32_t opposite, Vector3 displacement,
                                       float yaw) {
  self->armed = false;
  if (direction == self->currentDirection) return false;
  if (opposite == self->currentDirection) {
    fn::PlayerInputController_HaltCharacter(f, self);
    self->blocked = false;
    self->hopping = false;
    self->hopProgress = SlotFloat(f, kPicReverseProgress);
    if (Present(f, self->playerCharacter.get().address)) {
      const Vector3 at = stub::Transform_get_position(f, OwnTransform(f, self));
      if (fn::RayQueryHelpers_QueryMask1000(f, at, SlotFloat(f, kPicLandingCheckRadius))) {
        stub::PlayerCharacter_ResetPosition(f, self->playerCharacter);  // the hop was cut
      }
    }
    return true;
  }
  fn::PlayerInputController_HaltCharacter(f, self);
  if (Present(f, self->model.get().address)) {
    SetModelRotation(f, self,
                     Vector3{SlotFloat(f, kPicTurnPitch), yaw, SlotFloat(f, kPicTurnRoll)});
  }
  self->hopDisplacement = displacement;
  self->currentDirection = direction;
  self->blocked = false;
  Translate(f, self, Scaled(self->hopDisplacement, script::Widen(self->hopProgress)));
  return true;
}

void PlayerInputController_SetHopSound(Frame&, gref<PlayerInputController> self, int32_t id) {
  self->hopSoundId = id;
}
