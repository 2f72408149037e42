// UnlockEntry: one unlock of the game, bit (bitIndex AND 31) of the unlockBits word of the central
// manager's settings record. Its three checks mark the entry when their condition holds: the bit
// is set (the settings carry it into the save data) and award 9 follows once bits 0 to 19 are all
// set. Every threshold comparison is unsigned; a check does not look at `achieved` first.
#include "save/unlock_entry.h"

#include "services/awards.h"
#include "manager/central_manager.h"
#include "player/managed/exception.h"
#include "save/settings_record.h"

namespace {

// The manager's settings, which must exist to be read or written.
SettingsRecord& Settings(gref<CentralManager> manager) {
  if (!manager) managed::ThrowNullReference();
  return manager->settings;
}

uint32_t Bit(gref<UnlockEntry> self) {
  return 1u << (static_cast<uint32_t>(static_cast<int32_t>(self->bitIndex)) & 31u);
}

// The end of a successful check: mark, note the achievement, tell the manager.
bool Achieve(Frame& f, gref<UnlockEntry> self) {
  fn::UnlockEntry_Mark(f, self);
  self->achieved = true;
  stub::CentralManager_EndGame(f, fn::CentralManager_get_Instance(f));
  return true;
}

}  // namespace

void UnlockEntry_ctor(Frame&, gref<UnlockEntry>) {}

void UnlockEntry_Reset(Frame&, gref<UnlockEntry> self) {
  self->newlyUnlocked = false;
  self->achieved = false;
}

bool UnlockEntry_IsUnlocked(Frame& f, gref<UnlockEntry> self) {
  const uint32_t bits = static_cast<uint32_t>(
      static_cast<int32_t>(Settings(fn::CentralManager_get_Instance(f)).unlockBits));
  return (bits & Bit(self)) != 0;
}

bool UnlockEntry_GetNewlyUnlocked(Frame&, gref<UnlockEntry> self) { return self->newlyUnlocked; }

void UnlockEntry_SetAchieved(Frame&, gref<UnlockEntry> self, bool value) { self->achieved = value; }

bool UnlockEntry_GetAchieved(Frame&, gref<UnlockEntry> self) { return self->achieved; }

void UnlockEntry_SetBitIndex(Frame&, gref<UnlockEntry> self, int32_t index) {
  self->bitIndex = index;
}

// Watches one kind of counted event: marks once one player's count of it reaches the threshold.
bool UnlockEntry_CheckFirst(Frame& f, gref<UnlockEntry> self, int32_t kind, int32_t player) {
  const uint32_t threshold = self->eventThreshold;
  if (threshold == 0) return false;
  if (self->eventKind != kind) return false;
  const uint32_t count =
      stub::CentralManager_GetPlayerCounter(f, fn::CentralManager_get_Instance(f), kind, player);
  if (count < threshold) return false;
  return Achieve(f, self);
}

// Marks once the manager's progress count reaches the total threshold.
bool UnlockEntry_CheckSecond(Frame& f, gref<UnlockEntry> self) {
  const uint32_t threshold = self->totalThreshold;
  if (threshold == 0) return false;
  const uint32_t count =
      stub::CentralManager_GetLevelCounter(f, fn::CentralManager_get_Instance(f));
  if (count < threshold) return false;
  return Achieve(f, self);
}

// Marks once the value reaches a threshold the caller gives.
bool UnlockEntry_MarkAndNotify(Frame& f, gref<UnlockEntry> self, uint32_t threshold,
                               uint32_t value) {
  if (threshold == 0) return false;
  if (value < threshold) return false;
  return Achieve(f, self);
}

// Records the unlock: a bit not yet set makes the entry newly unlocked and tells the manager; the
// bit is then set, and the award test runs on every mark.
void UnlockEntry_Mark(Frame& f, gref<UnlockEntry> self) {
  if (!fn::UnlockEntry_IsUnlocked(f, self)) {
    self->newlyUnlocked = true;
    stub::CentralManager_OnNewUnlock(f, fn::CentralManager_get_Instance(f));
  }
  SettingsRecord& settings = Settings(fn::CentralManager_get_Instance(f));
  const int32_t bits = settings.unlockBits;
  settings.unlockBits = static_cast<int32_t>(static_cast<uint32_t>(bits) | Bit(self));
  if (stub::CentralManager_AllUnlocked(f, fn::CentralManager_get_Instance(f))) {
    stub::Awards_Grant(f, kAllUnlockedAward);
  }
}
