// RandomDropSpawner: the countdown runs only while no copy is alive and the gate is open; a
// countdown at or below the restart threshold is first set back to respawnDelay. A drop is due
// when the countdown is at or below the drop threshold: with a copy still alive that only sets
// the countdown back. The manager's gate count is its plain setting A and its notice after a
// switch-on the no-op ScanPlayedModes; the shared target is the computer players' TargetObject.
#include "spawners/random_drop_spawner.h"

#include "computer_players/ai_input_source.h"
#include "manager/central_manager.h"
#include "spawners/spawner_placement.h"

namespace {

bool GateOpen(Frame& f) {
  const uint32_t gate = stub::CentralManager_GetSettingA(f, Manager(f));
  const uint32_t players = static_cast<uint32_t>(stub::CentralManager_GetPlayerCount(f, Manager(f)));
  return gate >= players;
}

void SwitchOnWith(Frame& f, gref<RandomDropSpawner> self, uint32_t countdown_slot) {
  spawners::SetEnabled(f, self.address, true);
  self->countdown = SlotFloat(f, countdown_slot);
  fn::CentralManager_ScanPlayedModes(f, Manager(f));
}

}  // namespace

void RandomDropSpawner_ctor(Frame& f, gref<RandomDropSpawner> self) {
  self->respawnDelay = SlotFloat(f, kRdsDefaultRespawnDelay);
}

void RandomDropSpawner_Start(Frame& f, gref<RandomDropSpawner> self) {
  self->dropPrefab = gref<Object>(spawners::SlotSetEntry(f, script::SlotInt(f, kRdsTemplateEntry)));
  self->countdown = SlotFloat(f, kRdsStartCountdown);
  spawners::SetEnabled(f, self.address, false);
  spawners::RegisterListener(f, self.address);
}

void RandomDropSpawner_Update(Frame& f, gref<RandomDropSpawner> self) {
  if (!spawners::Alive(f, self->currentDrop.raw) && GateOpen(f)) {
    if (!(self->countdown > SlotFloat(f, kRdsRestartThreshold))) {
      self->countdown = self->respawnDelay.get();
    }
    self->countdown = spawners::CountedDown(f, self->countdown);
  }
  if (self->countdown > SlotFloat(f, kRdsDropThreshold)) return;
  if (spawners::Alive(f, self->currentDrop.raw)) {
    self->countdown = self->respawnDelay.get();
    return;
  }
  self->currentDrop = gref<Object>(fn::RandomDropSpawner_SpawnAtRandomSpot(f, self, self->dropPrefab.raw));
  const uint32_t copy = self->currentDrop.raw;
  if (!spawners::Alive(f, copy)) return;
  // The template is the board's regular template as well, which the board keeps switched off;
  // a copy left off would never be seen or taken, and the spawner would wait on it for good.
  stub::GameObject_SetActive(f, copy, true);
  AiTargets(f)->TargetObject = gref<Object>(copy);
  spawners::RemoveGroundStrip(f, copy);
}

void RandomDropSpawner_SwitchOff1(Frame& f, gref<RandomDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void RandomDropSpawner_SwitchOnWithDelay1(Frame& f, gref<RandomDropSpawner> self) {
  SwitchOnWith(f, self, kRdsFirstSwitchOnCountdown);
}
void RandomDropSpawner_SwitchOff2(Frame& f, gref<RandomDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void RandomDropSpawner_SwitchOnWithDelay2(Frame& f, gref<RandomDropSpawner> self) {
  SwitchOnWith(f, self, kRdsSecondSwitchOnCountdown);
}
void RandomDropSpawner_SwitchOff3(Frame& f, gref<RandomDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}
void RandomDropSpawner_SwitchOff4(Frame& f, gref<RandomDropSpawner> self) {
  spawners::SetEnabled(f, self.address, false);
}

uint32_t RandomDropSpawner_SpawnAtRandomSpot(Frame& f, gref<RandomDropSpawner>, uint32_t prefab) {
  if (!spawners::Alive(f, prefab)) return 0;
  return spawners::CopyAt(
      f, prefab,
      spawners::RandomSpot(f, SlotFloat(f, kRdsDropHeight), SlotFloat(f, kRdsBaseDepth),
                           script::SlotInt(f, kRdsDepthMin), script::SlotInt(f, kRdsDepthMax)));
}
