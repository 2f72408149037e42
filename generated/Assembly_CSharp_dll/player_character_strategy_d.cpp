// PlayerCharacterStrategyD: its constructor (the award points, the owner, and the three award
// objects loaded once so that a delivery finds them ready).
#include "player_character_strategy_d.h"

#include "named_lookup_table.h"
#include "player_character.h"

void PlayerCharacterStrategyD_ctor(Frame& f, gref<PlayerCharacterStrategyD> self,
                                   gref<PlayerCharacter> owner) {
  const Array<int32_t> points = managed::NewArray<int32_t>(kStrategyDAwardCount);
  for (int32_t i = 0; i < kStrategyDAwardCount; ++i) {
    points->set(static_cast<uint32_t>(i), script::SlotInt(f, kStrategyDAwardPoints + i));
  }
  self->awardPoints = points;
  self->base.owner = owner;
  const gref<NamedLookupTable> table = stub::NamedLookupTable_get_Instance(f);
  for (int32_t i = 0; i < kStrategyDAwardCount; ++i) {
    stub::NamedLookupTable_Load(f, table, SlotString(f, kStrategyDAwardNames + i));
  }
}
