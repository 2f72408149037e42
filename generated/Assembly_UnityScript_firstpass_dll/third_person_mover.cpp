// ThirdPersonMover: construction and set-up, the per-frame motion with its sub-steps and the
// jump, the clip selection, and the queries.
#include "third_person_mover.h"

#include "engine_stubs.h"
#include "player/managed/class.h"
#include "script/calls.h"
#include "script/floats.h"

using script::ToSingle;
using script::Widen;

namespace {

// Moves a character through its CharacterController from two input axes and a jump button, and
// picks its clip and facing. UpdateMover drives a frame: it calls the heading, fall and jump steps
// through the class table, adds up the velocities they leave in the fields, and makes one Move.
// Being on the ground is read from the flags of the latest Move, so the steps before it see the
// previous frame's contact and those after it the new one. A jump begins in TryStartJump, is
// marked by BeginJump through a message, and ends at the first grounded check after a Move.
constexpr int32_t kDontRequireReceiver = 1;

void Notice(Frame& f, uint32_t slot) { stub::Debug_Log(f, SlotString(f, slot).address); }

// With this option a message that no script on the object handles passes without an error.
void Send(Frame& f, gref<ThirdPersonMover> self, uint32_t message_slot) {
  stub::Component_SendMessageOptions(f, self, SlotString(f, message_slot), kDontRequireReceiver);
}

// Asks through the class table instead of testing the flags here, so an override of the query
// governs every step that uses it.
bool OnGround(Frame& f, gref<ThirdPersonMover> self) {
  return script::CallVirtual<bool>(f, self, kSlotTpmIsOnGround);
}

// The playback speed of the clip's state.
void SetClipSpeed(Frame& f, gref<ThirdPersonMover> self, gref<Object> clip, float speed) {
  stub::AnimationState_set_speed(
      f, stub::Animation_get_Item(f, self->clipPlayer, stub::Object_get_name(f, clip)), speed);
}

// The clip for the state and speed, with its playback speed, cross-faded to.
void SelectClip(Frame& f, gref<ThirdPersonMover> self, uint32_t controller) {
  gref<Object> chosen;
  if (self->moveState == kMoverJump) {
    const gref<Object> jump = self->jumpClip;
    // Past the apex the same clip plays backwards: a fallPlaybackSpeed of 1 gives -1.
    const float speed = self->pastApex ? -self->fallPlaybackSpeed : float(self->risePlaybackSpeed);
    SetClipSpeed(f, self, jump, speed);
    // ClampForever holds the end pose when the clip runs out before the landing, where another
    // mode could stop or repeat it.
    stub::AnimationState_set_wrapMode(
        f, stub::Animation_get_Item(f, self->clipPlayer, stub::Object_get_name(f, jump)),
        kWrapClampForever);
    chosen = jump;
  } else if (SqrMagnitude(f, stub::CharacterController_get_velocity(f, controller)) <
             SlotFloat(f, kTpmMoveThreshold)) {
    chosen = self->idleClip;
  } else {
    // Trot and walk share walkClip and differ only in their limit. The playback speed is the
    // controller's real speed held to 0..limit: with a limit of 1, a speed of 0.5 plays at 0.5 and
    // a speed of 4 plays at 1.
    float limit = 0.0f;
    switch (self->moveState) {
      case kMoverRun: chosen = self->runClip; limit = self->runPlaybackLimit; break;
      case kMoverTrot: chosen = self->walkClip; limit = self->trotPlaybackLimit; break;
      case kMoverWalk: chosen = self->walkClip; limit = self->walkPlaybackLimit; break;
      default: return;  // still: no clip this frame
    }
    const float speed = stub::Mathf_ClampFloat(
        f, Magnitude(f, stub::CharacterController_get_velocity(f, controller)), 0.0f, limit);
    SetClipSpeed(f, self, chosen, speed);
  }
  stub::Animation_CrossFade(f, self->clipPlayer, stub::Object_get_name(f, chosen));
}

}  // namespace

// --- Construction and set-up ---

// ThirdPersonMover::.ctor: the defaults, in field order.
void ThirdPersonMover_ctor(Frame& f, gref<ThirdPersonMover> self) {
  self->walkPlaybackLimit = SlotFloat(f, kTpmWalkPlaybackLimit);
  self->trotPlaybackLimit = SlotFloat(f, kTpmTrotPlaybackLimit);
  self->runPlaybackLimit = SlotFloat(f, kTpmRunPlaybackLimit);
  self->risePlaybackSpeed = SlotFloat(f, kTpmRisePlaybackSpeed);
  self->fallPlaybackSpeed = SlotFloat(f, kTpmFallPlaybackSpeed);
  self->moveState = kMoverStill;
  self->walkingSpeed = SlotFloat(f, kTpmWalkingSpeed);
  self->trottingSpeed = SlotFloat(f, kTpmTrottingSpeed);
  self->runningSpeed = SlotFloat(f, kTpmRunningSpeed);
  self->airSteerAcceleration = SlotFloat(f, kTpmAirSteerAcceleration);
  self->jumpApexHeight = SlotFloat(f, kTpmJumpApexHeight);
  self->fallAcceleration = SlotFloat(f, kTpmFallAcceleration);
  self->speedBlendRate = SlotFloat(f, kTpmSpeedBlendRate);
  self->turnRate = SlotFloat(f, kTpmTurnRate);
  self->trotDelay = SlotFloat(f, kTpmTrotDelay);
  self->jumpAllowed = true;
  self->jumpCooldown = SlotFloat(f, kTpmJumpCooldown);
  self->jumpPressWindow = SlotFloat(f, kTpmJumpPressWindow);
  self->groundedGrace = SlotFloat(f, kTpmGroundedGrace);
  self->inputStateTime = 0.0f;
  self->heading = stub::Vector3_get_zero(f);
  self->verticalVelocity = 0.0f;
  self->groundSpeed = 0.0f;
  // No flags means not on the ground, so the first frame takes the airborne paths until a Move
  // reports contact below.
  self->moveCollisionFlags = 0;
  self->inJump = false;
  self->pastApex = false;
  self->backingUp = false;
  self->steering = false;
  self->walkStartTime = 0.0f;
  self->jumpPressTime = SlotFloat(f, kTpmInitialJumpPressTime);
  self->jumpStartTime = SlotFloat(f, kTpmInitialJumpStartTime);
  self->jumpStartHeight = 0.0f;
  self->airDrift = stub::Vector3_get_zero(f);
  self->groundedTime = 0.0f;
  self->controlEnabled = true;
}

// ThirdPersonMover::SetUpMover: the heading from the object's facing, the animation component
// (class-verified), and every check of the component and the clips, each with its notice.
void ThirdPersonMover_SetUpMover(Frame& f, gref<ThirdPersonMover> self) {
  // Turns and facing need a direction before there is any input; this replaces the zero vector of
  // the constructor.
  self->heading = stub::Transform_TransformDirection(f, stub::Component_get_transform(f, self),
                                                     stub::Vector3_get_forward(f));
  const ClassHandle animation_class = SlotClass(f, kFpClassAnimation);
  self->clipPlayer = gref<Object>(managed::CastClass(
      stub::Component_GetComponent(f, self, animation_class), animation_class));
  if (!stub::Object_op_Implicit(f, self->clipPlayer)) Notice(f, kTpmNoAnimationNotice);
  // A missing clip clears clipPlayer, which makes UpdateMover skip clip selection while the motion
  // goes on. The checks do not return early, so each missing clip gets its notice in the same
  // call.
  if (!stub::Object_op_Implicit(f, self->idleClip)) {
    self->clipPlayer = gref<Object>();
    Notice(f, kTpmNoIdleClipNotice);
  }
  if (!stub::Object_op_Implicit(f, self->walkClip)) {
    self->clipPlayer = gref<Object>();
    Notice(f, kTpmNoWalkClipNotice);
  }
  if (!stub::Object_op_Implicit(f, self->runClip)) {
    self->clipPlayer = gref<Object>();
    Notice(f, kTpmNoRunClipNotice);
  }
  // The jump clip is required only while jumps are allowed, since no other state uses it.
  if (!stub::Object_op_Implicit(f, self->jumpClip) && self->jumpAllowed) {
    self->clipPlayer = gref<Object>();
    Notice(f, kTpmNoJumpClipNotice);
  }
}

// ThirdPersonMover::ResetTag: the game object's tag.
void ThirdPersonMover_ResetTag(Frame& f, gref<ThirdPersonMover> self) {
  stub::GameObject_set_tag(f, stub::Component_get_gameObject(f, self), SlotString(f, kTpmMoverTag));
}

void ThirdPersonMover_Main(Frame&, gref<ThirdPersonMover>) {}

// --- Per-frame motion ---

// ThirdPersonMover::UpdateMover: input reset when disabled, the jump press, heading and speed,
// falling, jump start, the move, the clip, the facing and the landing bookkeeping.
void ThirdPersonMover_UpdateMover(Frame& f, gref<ThirdPersonMover> self) {
  // Clearing the input instead of returning lets the rest of the frame run. It has to come before
  // the button and axis reads, which then find nothing pressed.
  if (!self->controlEnabled) stub::Input_ResetInputAxes(f);
  // The press is only time-stamped; TryStartJump judges it later, so one made shortly before
  // landing still counts. With a window of 0.2, a press at 10.0 launches on ground reached by
  // 10.1.
  if (stub::Input_GetButtonDown(f, SlotString(f, kTpmJumpButton))) {
    self->jumpPressTime = stub::Time_get_time(f);
  }
  script::CallVirtual(f, self, kSlotTpmUpdateHeadingAndSpeed);
  script::CallVirtual(f, self, kSlotTpmApplyFallAcceleration);
  // Must follow the fall step, which zeroes the vertical velocity on the ground and would wipe out
  // a launch speed set before it.
  script::CallVirtual(f, self, kSlotTpmTryStartJump);

  Vector3 motion = stub::Vector3_op_Addition(
      f,
      stub::Vector3_op_Addition(
          f, stub::Vector3_op_MultiplyVectorFloat(f, self->heading, self->groundSpeed),
          Vector3{0.0f, self->verticalVelocity, 0.0f}),
      self->airDrift);
  // The sum is a velocity; the frame time turns it into this frame's displacement. A speed of 6
  // over 0.02 s moves 0.12.
  motion = stub::Vector3_op_MultiplyVectorFloat(f, motion, stub::Time_get_deltaTime(f));

  const ClassHandle controller_class = SlotClass(f, kFpClassCharacterController);
  const uint32_t controller = managed::CastClass(
      stub::Component_GetComponent(f, self, controller_class), controller_class);
  self->moveCollisionFlags = stub::CharacterController_Move(f, controller, motion);

  if (stub::Object_op_Implicit(f, self->clipPlayer)) SelectClip(f, self, controller);

  const uint32_t transform = stub::Component_get_transform(f, self);
  if (OnGround(f, self)) {
    stub::Transform_set_rotation(f, transform, stub::Quaternion_LookRotation(f, self->heading));
  } else {
    // In the air the facing follows the actual horizontal travel, drift included, not the heading.
    // The threshold is compared with a squared displacement already scaled by the frame time: 3
    // units per second over 0.02 s gives 0.06, squared 0.0036. A near-zero vector would give no
    // usable direction.
    const Vector3 flat{motion.x, 0.0f, motion.z};
    if (SqrMagnitude(f, flat) > SlotFloat(f, kTpmAirTurnThreshold)) {
      stub::Transform_set_rotation(f, transform, stub::Quaternion_LookRotation(f, flat));
    }
  }
  if (OnGround(f, self)) {
    // Renewed on every grounded frame, which is what WasGroundedRecently measures from.
    self->groundedTime = stub::Time_get_time(f);
    self->airDrift = stub::Vector3_get_zero(f);
    if (self->inJump) {
      // Cleared before the message goes out, so a receiver that asks IsInJump already gets false,
      // and the message is sent once per jump.
      self->inJump = false;
      Send(f, self, kTpmLandingMessage);
    }
  }
}

// ThirdPersonMover::UpdateHeadingAndSpeed: the camera-relative target from the two axes; on the
// ground the heading snaps or turns toward it and the speed blends toward the state's speed
// (run with a shift key, trot after walking for the trot delay, else walk); in the air steering
// adds drift.
void ThirdPersonMover_UpdateHeadingAndSpeed(Frame& f, gref<ThirdPersonMover> self) {
  const uint32_t camera = stub::Component_get_transform(f, stub::Camera_get_main(f));
  const bool grounded = OnGround(f, self);
  Vector3 forward = stub::Transform_TransformDirection(f, camera, stub::Vector3_get_forward(f));
  // Dropping the height and normalizing keeps a tilted camera from steering into the ground or
  // shortening the input.
  forward.y = 0.0f;
  forward = Normalized(f, forward);
  // The flat forward turned a quarter to the right: (0, 0, 1) gives (1, 0, 0).
  const Vector3 right{forward.z, 0.0f, -forward.x};
  const float v = stub::Input_GetAxis(f, SlotString(f, kTpmForwardAxis));
  const float h = stub::Input_GetAxis(f, SlotString(f, kTpmSideAxis));
  self->backingUp = v < SlotFloat(f, kTpmBackingThreshold);
  const bool was_steering = self->steering;
  self->steering = stub::Mathf_Abs(f, h) > SlotFloat(f, kTpmSideDeadZone) ||
                   stub::Mathf_Abs(f, v) > SlotFloat(f, kTpmForwardDeadZone);
  const Vector3 target =
      stub::Vector3_op_Addition(f, stub::Vector3_op_MultiplyFloatVector(f, h, right),
                                stub::Vector3_op_MultiplyFloatVector(f, v, forward));
  const float dt = stub::Time_get_deltaTime(f);
  if (grounded) {
    // Adding first and zeroing after makes the timer read exactly 0 on the frame steering starts
    // or stops.
    self->inputStateTime = ToSingle(Widen(self->inputStateTime) + Widen(dt));
    if (self->steering != was_steering) self->inputStateTime = 0.0f;
    // Without input the heading is kept, so the character slows down along its last direction.
    if (stub::Vector3_op_Inequality(f, target, stub::Vector3_get_zero(f))) {
      if (Widen(self->groundSpeed) <
          Widen(SlotFloat(f, kTpmHeadingSnapFraction)) * Widen(self->walkingSpeed)) {
        self->heading = Normalized(f, target);
      } else {
        // RotateTowards takes its angle in radians. The 1000 leaves the vector's length
        // practically unrestricted, and normalizing afterwards makes the heading a unit vector
        // again.
        const float max_turn = ToSingle(Widen(self->turnRate) *
                                        Widen(SlotFloat(f, kTpmTurnRateFactor)) * Widen(dt));
        self->heading = Normalized(
            f, stub::Vector3_RotateTowards(f, self->heading, target, max_turn, 1000.0f));
      }
    }
    const float blend = ToSingle(Widen(self->speedBlendRate) * Widen(dt));
    // Both axes at 1 give a length of about 1.41; the cap limits the extra speed of diagonal
    // input.
    float target_speed = stub::Mathf_Min(f, Magnitude(f, target), SlotFloat(f, kTpmInputLengthCap));
    const float now = stub::Time_get_time(f);
    if (stub::Input_GetKey(f, kKeyLeftShift) || stub::Input_GetKey(f, kKeyRightShift)) {
      self->moveState = kMoverRun;
      target_speed = ToSingle(Widen(target_speed) * Widen(self->runningSpeed));
    } else if (Widen(self->walkStartTime) >= Widen(now) - Widen(self->trotDelay)) {
      self->moveState = kMoverWalk;
      target_speed = ToSingle(Widen(target_speed) * Widen(self->walkingSpeed));
    } else {
      self->moveState = kMoverTrot;
      target_speed = ToSingle(Widen(target_speed) * Widen(self->trottingSpeed));
    }
    // Lerp clamps the blend to 0..1, so a long frame cannot overshoot. With a rate of 10 and 0.02
    // s the blend is 0.2, taking a speed of 2 toward 6 to 2.8.
    self->groundSpeed = stub::Mathf_Lerp(f, self->groundSpeed, target_speed, blend);
    if (Widen(self->groundSpeed) <
        Widen(SlotFloat(f, kTpmWalkRenewFraction)) * Widen(self->walkingSpeed)) {
      self->walkStartTime = stub::Time_get_time(f);
    }
  } else {
    // groundSpeed, heading and moveState are left alone in the air, so the take-off momentum
    // carries on.
    if (self->inJump) self->inputStateTime = 0.0f;
    if (self->steering) {
      // The direction is normalized, so a half-pressed axis pushes as hard as a full one. The
      // drift adds up over the frames until landing clears it.
      self->airDrift = stub::Vector3_op_Addition(
          f, self->airDrift,
          stub::Vector3_op_MultiplyVectorFloat(
              f, stub::Vector3_op_MultiplyVectorFloat(f, Normalized(f, target), dt),
              self->airSteerAcceleration));
    }
  }
}

// ThirdPersonMover::ApplyFallAcceleration: the apex once per jump, then gravity in the air.
void ThirdPersonMover_ApplyFallAcceleration(Frame& f, gref<ThirdPersonMover> self) {
  if (!self->controlEnabled) return;
  // Tests the velocity before this frame's gravity is taken off; exactly 0 already counts as the
  // apex. pastApex blocks a second message until BeginJump resets it.
  if (self->inJump && !self->pastApex && !(self->verticalVelocity > 0.0f)) {
    self->pastApex = true;
    Send(f, self, kTpmApexMessage);
  }
  if (OnGround(f, self)) {
    // Zeroed so that the speed of an earlier fall does not carry into the next step off an edge.
    self->verticalVelocity = 0.0f;
  } else {
    self->verticalVelocity =
        ToSingle(Widen(self->verticalVelocity) -
                 Widen(self->fallAcceleration) * Widen(stub::Time_get_deltaTime(f)));
  }
}

// ThirdPersonMover::TryStartJump: after the cooldown, on the ground, jumps allowed and a press
// within its window: the launch speed and the jump message (which runs BeginJump).
void ThirdPersonMover_TryStartJump(Frame& f, gref<ThirdPersonMover> self) {
  // The cooldown runs from the start of the last jump, not from its landing.
  if (Widen(stub::Time_get_time(f)) < Widen(self->jumpStartTime) + Widen(self->jumpCooldown)) return;
  if (!OnGround(f, self)) return;
  if (!self->jumpAllowed) return;
  if (!(Widen(stub::Time_get_time(f)) < Widen(self->jumpPressTime) + Widen(self->jumpPressWindow))) {
    return;
  }
  // The velocity is set before the message, which runs its receivers at once; BeginJump's flags
  // are therefore in place before this frame's Move and clip choice.
  self->verticalVelocity = script::CallVirtual<float>(f, self, kSlotTpmLaunchSpeedForHeight,
                                                      float(self->jumpApexHeight));
  Send(f, self, kTpmJumpMessage);
}

// ThirdPersonMover::LaunchSpeedForHeight: sqrt((height * 2) * fallAcceleration).
float ThirdPersonMover_LaunchSpeedForHeight(Frame& f, gref<ThirdPersonMover> self, float height) {
  // The launch speed that gravity uses up exactly at the wanted height: 0.5 with a fall
  // acceleration of 20 gives sqrt(20), about 4.47.
  const float twice = ToSingle(Widen(height) * 2.0);
  return stub::Mathf_Sqrt(f, ToSingle(Widen(twice) * Widen(self->fallAcceleration)));
}

// ThirdPersonMover::BeginJump: the jump flags, its start time and height, the press voided.
void ThirdPersonMover_BeginJump(Frame& f, gref<ThirdPersonMover> self) {
  self->inJump = true;
  self->pastApex = false;
  self->jumpStartTime = stub::Time_get_time(f);
  self->jumpStartHeight = stub::Transform_get_position(f, stub::Component_get_transform(f, self)).y;
  // A time before the clock's start, so with a press window of up to 10 seconds the same press
  // cannot launch a second jump.
  self->jumpPressTime = -10.0f;
  // Stays until UpdateHeadingAndSpeed next runs on the ground, which is the frame after the
  // landing.
  self->moveState = kMoverJump;
}

// ThirdPersonMover::OnMoverHit: the controller's contacts change nothing.
void ThirdPersonMover_OnMoverHit(Frame&, gref<ThirdPersonMover>, uint32_t) {}

// --- Queries ---

float ThirdPersonMover_GetGroundSpeed(Frame&, gref<ThirdPersonMover> self) {
  return self->groundSpeed;
}
bool ThirdPersonMover_IsInJump(Frame&, gref<ThirdPersonMover> self) { return self->inJump; }
// The flags are a mask, so contact with a wall at the same time does not matter, while contact at
// the sides alone is not ground.
bool ThirdPersonMover_IsOnGround(Frame&, gref<ThirdPersonMover> self) {
  return (self->moveCollisionFlags & kCollidedBelow) != 0;
}
Vector3 ThirdPersonMover_GetHeading(Frame&, gref<ThirdPersonMover> self) { return self->heading; }
bool ThirdPersonMover_IsBackingUp(Frame&, gref<ThirdPersonMover> self) { return self->backingUp; }
float ThirdPersonMover_GetInputStateTime(Frame&, gref<ThirdPersonMover> self) {
  return self->inputStateTime;
}

// ThirdPersonMover::HasSteerInput: the two axes read now, their absolute values summed.
bool ThirdPersonMover_HasSteerInput(Frame& f, gref<ThirdPersonMover>) {
  const float v = stub::Input_GetAxis(f, SlotString(f, kTpmForwardAxis));
  const float h = stub::Input_GetAxis(f, SlotString(f, kTpmSideAxis));
  // Because the values are summed, two small deflections can pass together: 0.3 and 0.3 exceed a
  // threshold of 0.5 that neither reaches alone.
  return Widen(stub::Mathf_Abs(f, v)) + Widen(stub::Mathf_Abs(f, h)) >
         Widen(SlotFloat(f, kTpmSteerInputThreshold));
}

bool ThirdPersonMover_IsPastApex(Frame&, gref<ThirdPersonMover> self) { return self->pastApex; }

// ThirdPersonMover::WasGroundedRecently: the last grounded frame within the grace time.
bool ThirdPersonMover_WasGroundedRecently(Frame& f, gref<ThirdPersonMover> self) {
  // Last grounded at 8.0 with a grace of 0.25, this holds until just before 8.25, bridging short
  // losses of contact.
  return Widen(self->groundedTime) + Widen(self->groundedGrace) > Widen(stub::Time_get_time(f));
}
