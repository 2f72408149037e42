// CarrierRiderSpawner: no timer; an enabled frame without a copy (by the engine's comparison with
// none) makes one at once while the manager's stage is 2 or more (compared unsigned). The copy
// must carry a ShuttlePatrol, whose first two waypoints are its anchors, and a SteadyMover, whose
// speed is its setting: on a carrier the setting is written before the anchors, at the spot
// after them. Neither look-up is tested.
#include "spawners/carrier_rider_spawner.h"

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "player/managed/exception.h"
#include "player/managed/list.h"
#include "motion/shuttle_patrol.h"
#include "spawners/spawner_placement.h"
#include "motion/steady_mover.h"

namespace {

// The anchors are set in local coordinates, relative to their parents, so they move along with
// whatever those are attached to. The patrol's array must have at least two waypoints.
void SetAnchors(Frame& f, uint32_t copy, uint32_t anchor0_slot, uint32_t anchor1_slot) {
  const gref<ShuttlePatrol> patrol(
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassShuttlePatrol)));
  if (!patrol) managed::ThrowNullReference();
  const gref<ArrayOf<gref<Object>>> anchors = patrol->waypoints;
  if (!anchors) managed::ThrowNullReference();
  stub::Transform_set_localPosition(f, anchors->at(0).address,
                                    spawners::SlotVector(f, anchor0_slot));
  stub::Transform_set_localPosition(f, anchors->at(1).address,
                                    spawners::SlotVector(f, anchor1_slot));
}

void SetSetting(Frame& f, uint32_t copy, uint32_t setting_slot) {
  const gref<SteadyMover> mover(
      stub::GameObject_GetComponent(f, copy, SlotClass(f, kClassSteadyMover)));
  if (!mover) managed::ThrowNullReference();
  mover->speed = SlotFloat(f, setting_slot);
}

// Unity removes the object at the end of the frame. The reference is not cleared, but from then on
// the engine's comparison counts it as none, so an enabled Update makes a new copy.
void DestroyDrop(Frame& f, gref<CarrierRiderSpawner> self) {
  if (spawners::Alive(f, self->currentDrop.raw)) stub::Object_Destroy(f, self->currentDrop.raw);
}

}  // namespace

void CarrierRiderSpawner_ctor(Frame& f, gref<CarrierRiderSpawner> self) {
  self->carriers = managed::NewListOf(SlotClass(f, kClassGameObject));
}

// The component ends its start switched off; RefreshAndSwitchOn is what lets Update run.
void CarrierRiderSpawner_Start(Frame& f, gref<CarrierRiderSpawner> self) {
  spawners::RegisterListener(f, self.address);
  self->dropPrefab = gref<Object>(spawners::SlotSetEntry(f, script::SlotInt(f, kCrsTemplateEntry)));
  fn::CarrierRiderSpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, false);
}

void CarrierRiderSpawner_RefreshCarriers(Frame& f, gref<CarrierRiderSpawner> self) {
  const ListRef carriers = self->carriers;
  spawners::RebuildCarriers(f, carriers, [&](uint32_t candidate) {
    float width = 0.0f;
    // Wide carriers are wanted: a width equal to the limit is listed, a smaller one is not, and a
    // candidate for which no width is found is left out.
    if (spawners::BoxWidth(f, candidate, &width) &&
        !(width < SlotFloat(f, kCrsCarrierWidthLimit))) {
      stub::List_Add(f, carriers, candidate);
    }
  });
}

void CarrierRiderSpawner_Update(Frame& f, gref<CarrierRiderSpawner> self) {
  // A destroyed copy equals none in the engine's comparison, so the next enabled frame replaces
  // it.
  if (stub::Object_op_Inequality(f, self->currentDrop.raw, 0u)) return;
  const uint32_t stage = static_cast<uint32_t>(
      stub::CentralManager_GetRoundStage(f, Manager(f)));
  // Being unsigned, a stage of -1 reads as 4294967295 and passes this test.
  if (stage < static_cast<uint32_t>(script::SlotInt(f, kCrsFirstStage))) return;
  if (!spawners::Alive(f, self->dropPrefab.raw)) return;
  const ListRef carriers = self->carriers;
  if (!carriers) return;
  const int32_t chosen = spawners::FirstCarrierWithin(f, carriers, SlotFloat(f, kCrsRiderXLimit));
  const uint32_t copy = spawners::PlainCopy(f, self->dropPrefab.raw);
  // The copy is stored before it is set up. If a look-up below throws, the next frame finds a copy
  // and does not make another.
  self->currentDrop = gref<Object>(copy);
  // A negative index means no carrier lies within the x limit; the copy is then put at a fixed
  // world position with its own anchors and speed.
  if (chosen >= 0) {
    spawners::PlaceOnCarrier(f, copy, stub::List_get_Item(f, carriers, chosen),
                             spawners::SlotVector(f, kCrsCarrierOffset));
    SetSetting(f, copy, kCrsCarrierSetting);
    SetAnchors(f, copy, kCrsCarrierAnchor0, kCrsCarrierAnchor1);
  } else {
    stub::Transform_set_position(f, stub::GameObject_get_transform(f, copy),
                                 spawners::SlotVector(f, kCrsSpotPosition));
    SetAnchors(f, copy, kCrsSpotAnchor0, kCrsSpotAnchor1);
    SetSetting(f, copy, kCrsSpotSetting);
  }
  // Both paths end here, so the computer players' target is the new copy, on a carrier or at the
  // spot.
  AiTargets(f)->RiderAiTarget = self->currentDrop.get();
}

// Switching off matters as much as destroying: an enabled Update would make a new copy.
void CarrierRiderSpawner_DestroyDropAndSwitchOff(Frame& f, gref<CarrierRiderSpawner> self) {
  DestroyDrop(f, self);
  spawners::SetEnabled(f, self.address, false);
}
// The list is rebuilt before Update can run, so the first copy is placed by the current carriers.
void CarrierRiderSpawner_RefreshAndSwitchOn(Frame& f, gref<CarrierRiderSpawner> self) {
  fn::CarrierRiderSpawner_RefreshCarriers(f, self);
  spawners::SetEnabled(f, self.address, true);
}
// Stops new copies but leaves the present one in play, unlike the two methods that destroy it.
void CarrierRiderSpawner_SwitchOff1(Frame& f, gref<CarrierRiderSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierRiderSpawner_DestroyDropSwitchOffAndRefresh(Frame& f,
                                                        gref<CarrierRiderSpawner> self) {
  DestroyDrop(f, self);
  spawners::SetEnabled(f, self.address, false);
  // The list is rebuilt although the spawner is now off.
  fn::CarrierRiderSpawner_RefreshCarriers(f, self);
}
void CarrierRiderSpawner_SwitchOff2(Frame& f, gref<CarrierRiderSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void CarrierRiderSpawner_SwitchOff3(Frame& f, gref<CarrierRiderSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
