// The timers fall by frame time x the manager's time factor, in double precision, stored as
// floats. A NaN lifetime never expires; a NaN relocation timer only counts (on) down.
#include "level/self_managing_behaviours.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

namespace {

// Returns the reduced timer without storing it, so callers must write it back. With timer 2, frame
// time 0.5 and factor 0.5 the result is 1.75.
float Scaled(Frame& f, float timer) {
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  return script::ToSingle(
      script::Widen(timer) -
      dt * script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
}

}  // namespace

void SelfDeactivator_DeactivateSelf(Frame& f, gref<SelfDeactivator> self) {
  stub::GameObject_SetActive(f, stub::Component_get_gameObject(f, self.address), false);
}

void TimedSelfDestruct_Idle(Frame&, gref<TimedSelfDestruct>) {}

void TimedSelfDestruct_UpdateLifetime(Frame& f, gref<TimedSelfDestruct> self) {
  self->Lifetime = Scaled(f, self->Lifetime);
  // Tests the value just stored, so the object goes in the same frame its lifetime reaches the
  // threshold.
  if (self->Lifetime <= SlotFloat(f, kSmExpiryThreshold)) {
    stub::Object_Destroy(f, stub::Component_get_gameObject(f, self.address));
  }
}

void RandomRelocator_ctor(Frame& f, gref<RandomRelocator> self) {
  self->Interval = SlotFloat(f, kRrDefaultInterval);
  self->RowRange = 11;
  self->RowOffset = SlotFloat(f, kRrDefaultRowOffset);
}

void RandomRelocator_ResetTimer(Frame&, gref<RandomRelocator> self) { self->Timer = self->Interval; }

void RandomRelocator_UpdateRelocation(Frame& f, gref<RandomRelocator> self) {
  const float timer = self->Timer;
  // NaN fails the greater-than test, so the self-comparison is what keeps it out of the move. The
  // test uses the timer before this frame's reduction, so the move comes a frame after the
  // threshold is reached.
  if (timer > SlotFloat(f, kRrThreshold) || timer != timer) {
    self->Timer = Scaled(f, timer);
    return;
  }
  const float x = static_cast<float>(stub::Random_Range(f, -5, 5));
  // The integer range excludes its upper bound: RowRange 11 gives rows 0 to 10.
  const float z = static_cast<float>(stub::Random_Range(f, 0, self->RowRange)) + self->RowOffset;
  stub::Transform_set_position(f, stub::Component_get_transform(f, self.address),
                               Vector3{x, SlotFloat(f, kRrHeight), z});
  // Reloads in full; any overshoot below the threshold is dropped, not carried over.
  self->Timer = self->Interval;
}
