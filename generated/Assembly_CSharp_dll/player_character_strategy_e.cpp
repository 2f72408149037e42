// PlayerCharacterStrategyE: its constructor (an empty list of touched components, then the
// owner).
#include "player_character_strategy_e.h"

#include "player_character.h"

void PlayerCharacterStrategyE_ctor(Frame& f, gref<PlayerCharacterStrategyE> self,
                                   gref<PlayerCharacter> owner) {
  self->touched = managed::NewListOf(SlotClass(f, kClassComponentOfStrategyE));
  self->base.owner = owner;
}
