// DivingFloater: a state machine run through a callback to one of its own operations. Every
// move and wait uses the scaled frame step (frame time x the central manager's time factor, read
// at each use). The anchors' speed comes from their TrackerA: the speed of the row the tracker
// travels on.
#include "motion/diving_floater.h"

#include "manager/central_manager.h"
#include "class_library_stubs.h"
#include "engine_stubs.h"
#include "trackers/tracker_a.h"
#include "trackers/tracker_helper.h"

namespace {

// The product stays in double and callers narrow it once, after their own arithmetic. A time
// factor of 0 stops both the moves and the submerged wait.
double ScaledStep(Frame& f) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  return dt * script::Widen(
                  stub::CentralManager_GetTimeFactor(f, Manager(f)));
}

uint32_t OwnTransform(Frame& f, gref<DivingFloater> self) {
  return stub::Component_get_transform(f, self.address);
}

// Swaps the callback that Tick invokes. The operation running now still finishes, and the new one
// first runs at the next Tick.
void SetState(Frame& f, gref<DivingFloater> self, uint32_t method_slot) {
  self->currentState = managed::NewDelegate(SlotClass(f, kClassCallback), self.address,
                                            SlotWord(f, method_slot));
}

// position := position + forward x (v x scaled step), both read now.
void MoveForward(Frame& f, gref<DivingFloater> self, float v) {
  const float step = script::ToSingle(script::Widen(v) * ScaledStep(f));
  const uint32_t t = OwnTransform(f, self);
  const Vector3 p = stub::Transform_get_position(f, t);
  const Vector3 forward = stub::Transform_get_forward(f, t);
  stub::Transform_set_position(
      f, t, stub::Vector3_op_Addition(f, p, stub::Vector3_op_MultiplyVectorFloat(f, forward, step)));
}

// The floater's height := y, keeping x and z as they are now.
void SetHeight(Frame& f, uint32_t t, float y) {
  const Vector3 p = stub::Transform_get_position(f, t);
  stub::Transform_set_position(f, t, Vector3{p.x, y, p.z});
}

// Beside anchor i: x from the anchor's x, the offset and its collider's width over the divisor;
// the anchor's z; the floater's own y. The anchor's tracker (when it has one) gives the speed.
void PlaceBeside(Frame& f, gref<DivingFloater> self, uint32_t anchor, float offset,
                 float divisor) {
  const uint32_t collider =
      stub::Component_GetComponent(f, anchor, SlotClass(f, kClassBoxCollider));
  const uint32_t anchor_transform = stub::Component_get_transform(f, anchor);
  const Vector3 a = stub::Transform_get_position(f, anchor_transform);
  const uint32_t bounds = f.AllocValue(stub::Collider_get_bounds(f, collider));
  const Vector3 size = stub::Bounds_get_size(f, bounds);
  // For example, an anchor at x 10 with offset 1, collider width 4 and divisor 2 puts the floater
  // at 10 + 1 + 4 / 2 = 13.
  const float x = script::ToSingle(script::Widen(a.x) + script::Widen(offset) +
                                   script::Widen(size.x) / script::Widen(divisor));
  const uint32_t t = OwnTransform(f, self);
  const Vector3 p = stub::Transform_get_position(f, t);
  stub::Transform_set_position(f, t, Vector3{x, p.y, a.z});
  const gref<TrackerA> tracker(
      stub::Component_GetComponent(f, anchor, SlotClass(f, kClassTrackerA)));
  // The engine's object test is false for a missing or destroyed component. The rise speed then
  // keeps its earlier value, from the constructor or a previous anchor.
  if (stub::Object_op_Implicit(f, tracker.address)) {
    const gref<TrackerHelper> row = tracker->Helper;
    if (!row) managed::ThrowNullReference();
    self->riseDriftSpeed = row->Speed;
  }
}

uint32_t Anchor(Frame& f, gref<DivingFloater> self, int32_t i) {
  return stub::List_get_Item(f, self->anchors.get(), i);
}

}  // namespace

void DivingFloater_ctor(Frame& f, gref<DivingFloater> self) {
  self->anchors = managed::NewListOf(SlotClass(f, kClassComponent));
  self->floorHeight = SlotFloat(f, kDfDefaultFloorHeight);
  self->verticalSpeed = SlotFloat(f, kDfDefaultVerticalSpeed);
  self->driftSpeed = SlotFloat(f, kDfDefaultDriftSpeed);
  self->submergedTime = SlotFloat(f, kDfDefaultSubmergedTime);
  self->riseDriftSpeed = SlotFloat(f, kDfDefaultRiseDriftSpeed);
}

// Gives the floater its first state, which the constructor leaves unset, so it has to run before
// the first Tick. The facing matters because every forward move follows it.
void DivingFloater_Begin(Frame& f, gref<DivingFloater> self) {
  SetState(f, self, kDfDriftMethod);
  stub::Transform_set_forward(f, OwnTransform(f, self),
                              Vector3{SlotFloat(f, kDfFacingX), SlotFloat(f, kDfFacingY),
                                      SlotFloat(f, kDfFacingZ)});
}

void DivingFloater_Tick(Frame& f, gref<DivingFloater> self) {
  managed::InvokeDelegate(f, self->currentState.get());
}

// Drift has no exit of its own and repeats until Dive changes the state. The wrap sets x to the
// lane start exactly, dropping any overshoot past the end.
void DivingFloater_Drift(Frame& f, gref<DivingFloater> self) {
  MoveForward(f, self, self->driftSpeed);
  if (stub::Transform_get_position(f, OwnTransform(f, self)).x > SlotFloat(f, kDfLaneEndX)) {
    fn::DivingFloater_WrapToStart(f, self);
  }
}

void DivingFloater_WrapToStart(Frame& f, gref<DivingFloater> self) {
  const uint32_t t = OwnTransform(f, self);
  const Vector3 p = stub::Transform_get_position(f, t);
  stub::Transform_set_position(f, t, Vector3{SlotFloat(f, kDfLaneStartX), p.y, p.z});
}

void DivingFloater_Sink(Frame& f, gref<DivingFloater> self) {
  MoveForward(f, self, self->driftSpeed);
  const uint32_t t = OwnTransform(f, self);
  const float y = script::ToSingle(
      script::Widen(stub::Transform_get_position(f, t).y) -
      script::Widen(self->verticalSpeed) * ScaledStep(f));
  // SetHeight reads the position again, so the x and z just changed by MoveForward are kept. The
  // height is not clamped: from 0.3, a drop of 0.5 with a floor at 0 leaves the floater at -0.2.
  SetHeight(f, t, y);
  if (y <= self->floorHeight) {
    // Reloaded on every dive, because the previous wait ran the timer down to the threshold or
    // below; without this the next wait would end at once.
    self->waitTimer = self->submergedTime;
    SetState(f, self, kDfWaitMethod);
  }
}

void DivingFloater_WaitSubmerged(Frame& f, gref<DivingFloater> self) {
  // With a threshold of 0, a time of 1 and steps of 0.4, three calls count down to 0.6, 0.2 and
  // -0.2, and the fourth resurfaces.
  if (self->waitTimer > SlotFloat(f, kDfWaitThreshold)) {
    self->waitTimer = script::ToSingle(script::Widen(self->waitTimer) - ScaledStep(f));
    return;
  }
  SetState(f, self, kDfRiseMethod);
  fn::DivingFloater_Resurface(f, self);
}

void DivingFloater_Resurface(Frame& f, gref<DivingFloater> self) {
  const int32_t count = stub::List_get_Count(f, self->anchors.get());
  // The integer range excludes its upper bound, so the index is 0 to count - 1. The list needs at
  // least one anchor, as index 0 has no item in an empty one.
  int32_t i = stub::Random_Range(f, 0, count);
  PlaceBeside(f, self, Anchor(f, self, i), SlotFloat(f, kDfFirstOffset),
              SlotFloat(f, kDfFirstDivisor));
  // The first pass retries the same anchor with the second offset and divisor, since the index
  // advances only after a placement. The attempt count limits the loop to one pass per anchor, and
  // the last placement stands even if it is still past the limit.
  for (int32_t attempts = 0;;) {
    if (!(stub::Transform_get_position(f, OwnTransform(f, self)).x >
          SlotFloat(f, kDfFloaterXLimit))) {
      break;
    }
    if (!(attempts < stub::List_get_Count(f, self->anchors.get()))) break;
    const uint32_t anchor = Anchor(f, self, i);
    // Stopping here leaves the floater, and its rise speed, as the previous placement set them;
    // this anchor is not used in this pass.
    if (!(stub::Transform_get_position(f, stub::Component_get_transform(f, anchor)).x >
          SlotFloat(f, kDfAnchorXLimit))) {
      break;
    }
    PlaceBeside(f, self, anchor, SlotFloat(f, kDfSecondOffset), SlotFloat(f, kDfSecondDivisor));
    i = i + 1;
    // Wraps the index: with three anchors and a start at 2, the passes take 2, 0 and 1.
    if (i == stub::List_get_Count(f, self->anchors.get())) i = 0;
    attempts = attempts + 1;
  }
}

// Drifts at the speed PlaceBeside took from the anchor's row, so the floater keeps pace with that
// row while it comes up.
void DivingFloater_Rise(Frame& f, gref<DivingFloater> self) {
  MoveForward(f, self, self->riseDriftSpeed);
  const uint32_t t = OwnTransform(f, self);
  const float y = script::ToSingle(
      script::Widen(stub::Transform_get_position(f, t).y) +
      script::Widen(self->verticalSpeed) * ScaledStep(f) *
          script::Widen(SlotFloat(f, kDfRiseFactor)));
  SetHeight(f, t, y);
  if (y >= SlotFloat(f, kDfSurfaceHeight)) {
    // The surface height only triggers the change; the floater then snaps to the separate rest
    // height, which removes the last step's overshoot before Drift resumes.
    SetHeight(f, t, SlotFloat(f, kDfRestHeight));
    SetState(f, self, kDfDriftMethod);
  }
}

// The current state is not checked, so a call during a rise turns the floater down again from its
// present height.
void DivingFloater_Dive(Frame& f, gref<DivingFloater> self) { SetState(f, self, kDfSinkMethod); }

void DivingFloater_Awake(Frame&, gref<DivingFloater>) {}
