// SpotPoolDriver: the spawners' start is FreePointSpawner's own Start (its slot-set template, its
// first delay, no spot held), run here once per slot; their timers run only in the ticks.
#include "spawners/spot_pool_driver.h"

#include "spawners/free_point_spawner.h"
#include "triggers/goal_bay.h"
#include "player/managed/array.h"
#include "player/managed/class.h"
#include "player/managed/exception.h"
#include "spawners/spawner_placement.h"

namespace {

// Runs an array of spawners by hand over one shared array of places. Start gathers the goal bays'
// game objects into spotPool and then starts the slots in order; Update hands each live slot the
// address of that field, so all of them work on the same entries. Start has to run before the
// ticks, since it alone builds the pool. The event handlers only flip the enabled flag and leave
// the pool and the slots as they are.
gref<ArrayOf<gref<FreePointSpawner>>> Slots(gref<SpotPoolDriver> self) {
  const gref<ArrayOf<gref<FreePointSpawner>>> slots = self->slots;
  if (!slots) managed::ThrowNullReference();
  return slots;
}

}  // namespace

void SpotPoolDriver_ctor(Frame& f, gref<SpotPoolDriver> self) {
  self->slots = gref<ArrayOf<gref<FreePointSpawner>>>(managed::NewArray(
      SlotClass(f, kClassFreePointSpawner), script::SlotInt(f, kSpdSlotCount)));
}

void SpotPoolDriver_Start(Frame& f, gref<SpotPoolDriver> self) {
  spawners::RegisterListener(f, self.address);
  // A search result of none raises below, while an empty array is accepted and gives an empty
  // pool.
  const gref<ArrayOf<gref<GoalBay>>> spots(managed::CastClass(
      stub::Object_FindObjectsOfType(f, SlotClass(f, kClassGoalBay)),
      SlotClass(f, kClassGoalBayArray)));
  if (!spots) managed::ThrowNullReference();
  const gref<ArrayOf<gref<Object>>> pool(
      managed::NewArray(SlotClass(f, kClassGameObject), static_cast<int32_t>(spots->length())));
  self->spotPool = pool;
  for (uint32_t i = 0; i < spots->length(); ++i) {
    pool->set(i, gref<Object>(stub::Component_get_gameObject(f, spots->at(i).address)));
  }
  for (uint32_t i = 0; i < Slots(self)->length(); ++i) {
    const gref<FreePointSpawner> slot = Slots(self)->at(i);
    // An unfilled slot raises and ends the loop, so the slots after it stay unstarted; Update
    // instead passes over a slot that is not alive.
    if (!slot) managed::ThrowNullReference();
    fn::FreePointSpawner_Start(f, slot);
  }
}

void SpotPoolDriver_Update(Frame& f, gref<SpotPoolDriver> self) {
  // This is the address of the field, not of the array it refers to: a driver at 0x1000 passes
  // 0x1014.
  const uint32_t pool_ref = self.address + offsetof(SpotPoolDriver, spotPool);
  for (uint32_t i = 0; i < Slots(self)->length(); ++i) {
    const gref<FreePointSpawner> slot = Slots(self)->at(i);
    if (spawners::Alive(f, slot.address)) fn::FreePointSpawner_Tick(f, slot, pool_ref);
  }
}

void SpotPoolDriver_SwitchOff1(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, false);
}
void SpotPoolDriver_SwitchOn(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, true);
}
void SpotPoolDriver_SwitchOff2(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, false);
}
void SpotPoolDriver_SwitchOff3(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, false);
}
void SpotPoolDriver_SwitchOff4(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, false);
}
void SpotPoolDriver_SwitchOff5(Frame& f, gref<SpotPoolDriver> self) {
  spawners::SetEnabled(f, self.address, false);
}
