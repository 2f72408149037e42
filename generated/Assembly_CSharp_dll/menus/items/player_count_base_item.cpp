// PlayerCountBaseItem: the shared counts and their seeding from the manager's human count.
#include "menus/items/player_count_base_item.h"

#include "manager/central_manager.h"

namespace {

gref<PlayerCountBaseItemStatics> Counts(Frame& f) {
  return script::Statics<PlayerCountBaseItemStatics>(f, SlotClass(f, kClassPlayerCountBaseItem));
}

}  // namespace

void PlayerCountBaseItem_cctor(Frame& f) { Counts(f)->humanCount = 1; }

// The manager's human count as it is (no bounds), and the computer players that make four.
void PlayerCountBaseItem_SeedCounts(Frame& f, gref<PlayerCountBaseItem>) {
  const int32_t humans =
      stub::CentralManager_GetHumanPlayers(f, Manager(f));
  Counts(f)->humanCount = humans;
  Counts(f)->computerCount = kMaxPlayers - humans;
}

void PlayerCountBaseItem_SeedCountsAtStart(Frame& f, gref<PlayerCountBaseItem> self) {
  fn::PlayerCountBaseItem_SeedCounts(f, self);
}
