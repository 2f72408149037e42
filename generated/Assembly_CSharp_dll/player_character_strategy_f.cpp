// PlayerCharacterStrategyF: its constructor (the owner, then where its respawn point stands now:
// every later spawn placement starts from there).
#include "player_character_strategy_f.h"

#include "engine_stubs.h"
#include "player_character.h"

void PlayerCharacterStrategyF_ctor(Frame& f, gref<PlayerCharacterStrategyF> self,
                                   gref<PlayerCharacter> owner) {
  self->base.owner = owner;
  self->startPosition = stub::Transform_get_position(f, owner->respawnPoint.get().address);
}
