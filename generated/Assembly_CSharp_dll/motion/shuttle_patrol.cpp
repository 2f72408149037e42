// ShuttlePatrol: the turn test is a strict distance below the turn distance; a turn reverses
// velocityX, swaps the visuals by the phase (phase 0 to 1 only with a second visual present),
// shifts the parts along x, and takes the next waypoint, wrapping at the array's end. The move
// (velocity x time factor x frame time) follows in the same frame, with the reversed x.
#include "motion/shuttle_patrol.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

// Every part's position x := x + by, in index order.
void ShiftParts(Frame& f, gref<ShuttlePatrol> self, float by) {
  const gref<ArrayOf<gref<Object>>> parts = self->shiftedParts;
  if (!parts) managed::ThrowNullReference();
  for (uint32_t i = 0; i < parts->length(); ++i) {
    const uint32_t part = parts->at(i).address;
    const Vector3 p = stub::Transform_get_position(f, part);
    stub::Transform_set_position(
        f, part, Vector3{script::ToSingle(script::Widen(p.x) + script::Widen(by)), p.y, p.z});
  }
}

gref<ArrayOf<gref<Object>>> Waypoints(gref<ShuttlePatrol> self) {
  const gref<ArrayOf<gref<Object>>> points = self->waypoints;
  if (!points) managed::ThrowNullReference();
  return points;
}

}  // namespace

void ShuttlePatrol_ctor(Frame&, gref<ShuttlePatrol> self) { self->unusedFlag = true; }

void ShuttlePatrol_Begin(Frame& f, gref<ShuttlePatrol> self) {
  self->visualPhase = 0;
  if (stub::Object_op_Implicit(f, self->secondVisual.raw)) {
    stub::GameObject_SetActive(f, self->secondVisual.raw, false);
  }
  const gref<ArrayOf<gref<Object>>> points = Waypoints(self);
  if (stub::Object_op_Implicit(f, points->at(0).address) &&
      stub::Object_op_Implicit(f, points->at(1).address)) {
    self->currentTarget = points->at(0);
    self->targetIndex = 0;
  }
  self->velocityX = SlotFloat(f, kSpaInitialSpeedX);
}

void ShuttlePatrol_Tick(Frame& f, gref<ShuttlePatrol> self) {
  if (!stub::Object_op_Implicit(f, self->currentTarget.raw)) return;
  const uint32_t own = stub::Component_get_transform(f, self.address);
  const float d = stub::Vector3_Distance(
      f, stub::Transform_get_position(f, own),
      stub::Transform_get_position(f, stub::Component_get_transform(f, self->currentTarget.raw)));
  if (d < SlotFloat(f, kSpaTurnDistance)) {
    self->velocityX = -self->velocityX;
    if (stub::Object_op_Implicit(f, self->secondVisual.raw) && self->visualPhase == 0) {
      stub::GameObject_SetActive(f, self->firstVisual.raw, false);
      stub::GameObject_SetActive(f, self->secondVisual.raw, true);
      self->visualPhase = 1;
      ShiftParts(f, self, SlotFloat(f, kSpaOutwardShift));
    } else if (self->visualPhase == 1) {
      stub::GameObject_SetActive(f, self->firstVisual.raw, true);
      stub::GameObject_SetActive(f, self->secondVisual.raw, false);
      self->visualPhase = 0;
      ShiftParts(f, self, -SlotFloat(f, kSpaReturnShift));
    }
    const gref<ArrayOf<gref<Object>>> points = Waypoints(self);
    int32_t next = self->targetIndex + 1;
    if (next >= static_cast<int32_t>(points->length())) next = 0;
    self->targetIndex = next;
    self->currentTarget = points->at(static_cast<uint32_t>(next));
  }
  const double s = script::Widen(stub::CentralManager_GetTimeFactor(
                       f, Manager(f))) *
                   script::Widen(stub::Time_get_deltaTime(f));
  const float step = script::ToSingle(s);
  stub::Transform_TranslateFloats(
      f, own, script::ToSingle(script::Widen(self->velocityX) * script::Widen(step)),
      script::ToSingle(script::Widen(self->velocityY) * script::Widen(step)),
      script::ToSingle(script::Widen(self->velocityZ) * script::Widen(step)));
}

void ShuttlePatrol_Awake(Frame&, gref<ShuttlePatrol>) {}
void ShuttlePatrol_OnDisable(Frame&, gref<ShuttlePatrol>) {}
