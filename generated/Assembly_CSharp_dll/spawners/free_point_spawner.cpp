// FreePointSpawner: the countdown runs only while no copy is alive and the game is in a state
// that moves (not 0, not 3). At its expiry the old point goes back into the shared array, the
// next delay is loaded (the list's index advances before it is read, so the entries from the
// second on are used and the last repeats) and a placement is tried: as many independent random
// picks as the array has entries, so a free point can be missed.
#include "spawners/free_point_spawner.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"
#include "triggers/goal_bay.h"
#include "manager/named_entry_list.h"
#include "player/managed/exception.h"

namespace {

// The shared array that the caller's reference at `points_ref` holds now.
gref<ArrayOf<gref<Object>>> SharedPoints(uint32_t points_ref) {
  return gref<bref<ArrayOf<gref<Object>>>>(points_ref)->get();
}

}  // namespace

void FreePointSpawner_ctor(Frame&, gref<FreePointSpawner> self) { self->PointIndex = -1; }

void FreePointSpawner_Start(Frame& f, gref<FreePointSpawner> self) {
  self->DelayIndex = 0;
  self->Timer = SlotFloat(f, kFpsInitialDelay);
  const gref<CentralManager> manager = Manager(f);
  const gref<NamedEntryList> entries = manager->namedEntries;
  if (!entries) managed::ThrowNullReference();
  self->Prefab = entries->Slots.get()->at(static_cast<uint32_t>(self->PrefabSlot.get()));
  self->PointIndex = -1;
}

void FreePointSpawner_Tick(Frame& f, gref<FreePointSpawner> self, uint32_t points_ref) {
  const gref<CentralManager> manager = Manager(f);
  const int32_t state = stub::CentralManager_GetGameState(f, manager);
  if (state == 0 || state == 3) return;
  if (stub::Object_op_Implicit(f, self->Instance.raw)) return;
  if (self->Timer > SlotFloat(f, kFpsExpiryThreshold)) {
    const double dt = script::Widen(stub::Time_get_deltaTime(f));
    self->Timer = script::ToSingle(
        script::Widen(self->Timer) -
        dt * script::Widen(stub::CentralManager_GetTimeFactor(f, manager)));
    return;
  }
  if (self->PointIndex >= 0) {
    SharedPoints(points_ref)->set(static_cast<uint32_t>(self->PointIndex.get()),
                                  self->CurrentPoint.get());
  }
  const gref<ArrayOf<float>> delays = self->RespawnDelays;
  if (self->DelayIndex < static_cast<int32_t>(delays->length()) - 1) {
    self->DelayIndex = self->DelayIndex + 1;
  }
  self->Timer = delays->at(static_cast<uint32_t>(self->DelayIndex.get()));
  fn::FreePointSpawner_Spawn(f, self, points_ref);
}

void FreePointSpawner_Spawn(Frame& f, gref<FreePointSpawner> self, uint32_t points_ref) {
  if (!stub::Object_op_Implicit(f, self->Prefab.raw)) return;
  const gref<ArrayOf<gref<Object>>> points = SharedPoints(points_ref);
  const int32_t count = static_cast<int32_t>(points->length());
  self->PointIndex = stub::Random_Range(f, 0, count);
  bool found = false;
  for (int32_t test = 0; test < count; ++test) {
    const gref<Object> point = points->at(static_cast<uint32_t>(self->PointIndex.get()));
    if (stub::Object_op_Implicit(f, point.address)) {
      const gref<GoalBay> bay(
          stub::GameObject_GetComponent(f, point.address, SlotClass(f, kClassGoalBay)));
      if (!bay) managed::ThrowNullReference();
      if (!bay->closed) {
        found = true;
        break;
      }
    }
    self->PointIndex = stub::Random_Range(f, 0, count);
  }
  if (!found) {
    self->PointIndex = -1;
    return;
  }
  const gref<Object> point = points->at(static_cast<uint32_t>(self->PointIndex.get()));
  const uint32_t place = stub::GameObject_get_transform(f, point.address);
  self->Instance = gref<Object>(managed::CastClass(
      stub::Object_InstantiateAt(f, self->Prefab.raw, stub::Transform_get_position(f, place),
                                 stub::Quaternion_get_identity(f)),
      SlotClass(f, kClassGameObject)));
  self->CurrentPoint = point;
  points->set(static_cast<uint32_t>(self->PointIndex.get()), gref<Object>(0u));
}
