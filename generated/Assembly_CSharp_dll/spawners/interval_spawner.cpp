// IntervalSpawner: the countdown runs by frame time x the manager's time factor (in double
// precision, stored as a float) only while the game state is neither 0 nor 3. At its expiry a
// copy is placed when the prefab is alive and the points are set; the timer stays expired
// otherwise, so the attempt repeats at the next update. The copy's value is the x of its
// point's forward direction times the point's factor.
#include "spawners/interval_spawner.h"

#include "manager/central_manager.h"
#include "engine_stubs.h"

void IntervalSpawner_ctor(Frame& f, gref<IntervalSpawner> self) {
  self->Interval = SlotFloat(f, kIsDefaultInterval);
}

void IntervalSpawner_Idle(Frame&, gref<IntervalSpawner>) {}

void IntervalSpawner_Update(Frame& f, gref<IntervalSpawner> self) {
  const gref<CentralManager> manager = Manager(f);
  const int32_t state = stub::CentralManager_GetGameState(f, manager);
  if (state == 0 || state == 3) return;
  const double dt = script::Widen(stub::Time_get_deltaTime(f));
  self->Timer = script::ToSingle(
      script::Widen(self->Timer) -
      dt * script::Widen(stub::CentralManager_GetTimeFactor(f, Manager(f))));
  if (self->Timer > SlotFloat(f, kIsExpiryThreshold)) return;
  if (!stub::Object_op_Implicit(f, self->Prefab.raw)) return;
  const gref<ArrayOf<gref<Object>>> points = self->SpawnPoints;
  if (!points) return;
  const int32_t k = stub::Random_Range(f, 0, static_cast<int32_t>(points->length()));
  const gref<Object> point = points->at(static_cast<uint32_t>(k));
  const Vector3 at = stub::Transform_get_position(f, stub::GameObject_get_transform(f, point.address));
  const uint32_t copy = managed::CastClass(
      stub::Object_InstantiateAt(f, self->Prefab.raw, Vector3{at.x, SlotFloat(f, kIsSpawnHeight), at.z},
                                 stub::Quaternion_get_identity(f)),
      SlotClass(f, kClassGameObject));
  const uint32_t target =
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassIntervalSpawnTarget));
  const uint32_t settings =
      stub::GameObject_GetComponent(f, point.address, SlotClass(f, kClassIntervalSpawnPoint));
  stub::GameObject_SetActive(f, copy, true);
  if (stub::Object_op_Implicit(f, target) && stub::Object_op_Implicit(f, settings)) {
    stub::Behaviour_set_enabled(f, target, true);
    const Vector3 facing =
        stub::Transform_get_forward(f, stub::Component_get_transform(f, settings));
    gref<IntervalSpawnTarget>(target)->Value = script::ToSingle(
        script::Widen(facing.x) * script::Widen(gref<IntervalSpawnPoint>(settings)->Factor.get()));
  }
  self->Timer = self->Interval;
}
