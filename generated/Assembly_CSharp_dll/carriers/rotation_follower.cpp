// RotationFollower: the carry operations a carrier drives it through (pin, move, turn), its
// carried flag, and the input switch notification with its log line.
#include "carriers/rotation_follower.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "player/managed/box.h"
#include "utility/ray_query_helpers.h"

namespace {

uint32_t TransformOf(Frame& f, uint32_t game_object) {
  return stub::GameObject_get_transform(f, game_object);
}

// A debug line: the text followed by the running time, with the follower as context.
void LogWithTime(Frame& f, gref<RotationFollower> self, uint32_t text_slot) {
  const StringRef line = stub::String_ConcatObjects2(
      f, gref<Object>(SlotString(f, text_slot).address),
      gref<Object>(managed::BoxSingle(stub::Time_get_time(f))));
  stub::Debug_LogWithContext(f, line.address, self.address);
}

}  // namespace

void RotationFollower_ctor(Frame&, gref<RotationFollower>) {}

bool RotationFollower_IsDisplaced(Frame&, gref<RotationFollower> self) { return self->Displaced; }
void RotationFollower_SetDisplaced(Frame&, gref<RotationFollower> self) { self->Displaced = true; }
void RotationFollower_ClearDisplaced(Frame&, gref<RotationFollower> self) {
  self->Displaced = false;
}
void RotationFollower_ResetDisplaced(Frame&, gref<RotationFollower> self) {
  self->Displaced = false;
}

// Pinned: the moved object stands at the carrier's position and the turned object's world
// rotation blends toward the carrier's by the pin fraction. The step is not read.
void RotationFollower_CarryPin(Frame& f, gref<RotationFollower> self, Vector3 position,
                               Quaternion rotation, float) {
  stub::Transform_set_position(f, TransformOf(f, self->MovedObject.raw), position);
  const uint32_t turned = TransformOf(f, self->TurnedObject.raw);
  stub::Transform_set_rotation(
      f, turned, stub::Quaternion_Slerp(f, stub::Transform_get_rotation(f, turned), rotation,
                                        SlotFloat(f, kRfPinBlend)));
}

// Moved by the carrier: the flag is set, a debug ray drawn from where the object stands, and the
// object translated by direction x step in world axes, the axes of the carrier's own travel (a
// character turned by its respawn is carried along with the carrier, not against it).
void RotationFollower_CarryMove(Frame& f, gref<RotationFollower> self, Vector3 direction,
                                float step) {
  self->Displaced = true;
  const uint32_t moved = TransformOf(f, self->MovedObject.raw);
  const Vector3 at = stub::Transform_get_position(f, moved);
  stub::Debug_DrawRay(
      f, at, stub::Vector3_op_MultiplyVectorFloat(f, direction, SlotFloat(f, kRfRayLength)),
      RayDebugColour(f));
  stub::Transform_TranslateSpace(f, moved, stub::Vector3_op_MultiplyVectorFloat(f, direction, step),
                                 kRfCarrySpace);
}

// Turned with the carrier: the blend starts from the world rotation and is written as the local
// one. The step is not read.
void RotationFollower_CarryTurn(Frame& f, gref<RotationFollower> self, Quaternion rotation,
                                float) {
  const uint32_t turned = TransformOf(f, self->TurnedObject.raw);
  stub::Transform_set_localRotation(
      f, turned, stub::Quaternion_Slerp(f, stub::Transform_get_rotation(f, turned), rotation,
                                        SlotFloat(f, kRfTurnBlend)));
}

void RotationFollower_Initialise(Frame& f, gref<RotationFollower> self) {
  self->InputController = gref<Object>(stub::Component_GetComponent(
      f, self.address, SlotClass(f, kClassPlayerInputController)));
}

// True enables the input controller's input, false disables it (only while it is live); the
// line is written either way.
void RotationFollower_SwitchInput(Frame& f, gref<RotationFollower> self, bool on) {
  const uint32_t controller = self->InputController.raw;
  if (stub::Object_op_Implicit(f, controller)) {
    if (on) {
      stub::PlayerInputController_EnableInput(f, controller);
    } else {
      stub::PlayerInputController_DisableInput(f, controller);
    }
  }
  LogWithTime(f, self, kRfSwitchText);
}

void RotationFollower_LogNotice(Frame& f, gref<RotationFollower> self, gref<Object>) {
  LogWithTime(f, self, kRfNoticeText);
}
