// PlayerCountItem: the count rule's four steps, the shown count and the confirm's hand-over.
#include "menus/items/player_count_item.h"

#include "class_library_stubs.h"
#include "manager/central_manager.h"
#include "menus/items/human_count_item.h"

namespace {

gref<PlayerCountBaseItemStatics> Counts(Frame& f) {
  return script::Statics<PlayerCountBaseItemStatics>(f, SlotClass(f, kClassPlayerCountBaseItem));
}

}  // namespace

void PlayerCountItem_RaiseHumans(Frame& f, gref<PlayerCountItem>) {
  const gref<PlayerCountBaseItemStatics> c = Counts(f);
  if (c->humanCount <= kMaxPlayers - 1) c->humanCount = c->humanCount + 1;
  if (c->computerCount >= kMaxPlayers - c->humanCount) {
    c->computerCount = kMaxPlayers - c->humanCount;
  }
}

// Fewer humans always top the computer players up to four players in all.
void PlayerCountItem_LowerHumans(Frame& f, gref<PlayerCountItem>) {
  const gref<PlayerCountBaseItemStatics> c = Counts(f);
  if (c->humanCount >= 2) c->humanCount = c->humanCount - 1;
  if (c->computerCount < kMaxPlayers - c->humanCount) {
    c->computerCount = kMaxPlayers - c->humanCount;
  }
}

void PlayerCountItem_RaiseComputers(Frame& f, gref<PlayerCountItem>) {
  const gref<PlayerCountBaseItemStatics> c = Counts(f);
  if (c->computerCount < kMaxPlayers - c->humanCount) c->computerCount = c->computerCount + 1;
}

// A single human keeps at least one computer player.
void PlayerCountItem_LowerComputers(Frame& f, gref<PlayerCountItem>) {
  const gref<PlayerCountBaseItemStatics> c = Counts(f);
  if (c->computerCount > 0 && (c->humanCount > 1 || c->computerCount >= 2)) {
    c->computerCount = c->computerCount - 1;
  }
}

void PlayerCountItem_StepForward(Frame& f, gref<PlayerCountItem> self) {
  if (self->base.countKind == kCountKindHumans) fn::PlayerCountItem_RaiseHumans(f, self);
  if (self->base.countKind == kCountKindComputers) fn::PlayerCountItem_RaiseComputers(f, self);
  fn::PlayerCountItem_Apply(f, self);
}

void PlayerCountItem_StepBack(Frame& f, gref<PlayerCountItem> self) {
  if (self->base.countKind == kCountKindHumans) fn::PlayerCountItem_LowerHumans(f, self);
  if (self->base.countKind == kCountKindComputers) fn::PlayerCountItem_LowerComputers(f, self);
  fn::PlayerCountItem_Apply(f, self);
}

// The shown count only; the set-up screen refreshes the texts of all its items after a step.
void PlayerCountItem_Apply(Frame& f, gref<PlayerCountItem> self) {
  const int32_t kind = self->base.countKind;
  if (kind != kCountKindHumans && kind != kCountKindComputers) return;
  const int32_t value = kind == kCountKindHumans ? Counts(f)->humanCount : Counts(f)->computerCount;
  self->base.base.fixedValueText = stub::Int32_ToString(f, f.AllocValue(be<int32_t>(value)));
}

// Either entry hands over the chosen human players first and then the chosen computer players,
// so that the manager's counts are the ones the screen shows (the computer-player count is
// capped by the manager's human count and makes its player count). The human-count entry then
// makes the shared count the four-player complement again; flag 2 follows the shared count as it
// is then.
void PlayerCountItem_Activate(Frame& f, gref<PlayerCountItem> self) {
  const int32_t kind = self->base.countKind;
  if (kind != kCountKindHumans && kind != kCountKindComputers) return;
  const gref<PlayerCountBaseItemStatics> c = Counts(f);
  stub::CentralManager_SetHumanPlayers(f, Manager(f), c->humanCount);
  stub::CentralManager_SetComputerPlayers(f, Manager(f), c->computerCount);
  if (kind == kCountKindHumans) c->computerCount = kMaxPlayers - c->humanCount;
  if (c->computerCount > 0) {
    stub::CentralManager_ClearFlag(f, Manager(f), kNoComputersFlag);
  } else {
    stub::CentralManager_SetFlag(f, Manager(f), kNoComputersFlag);
  }
}
