// PlayerCharacterStrategy: the base constructor, the one default body and RunLater, which the
// game-mode classes use to run an action after a delay on their owner's game object.
#include "player_character_strategy.h"

#include "engine_stubs.h"
#include "player_character.h"
#include "timed_component.h"

void PlayerCharacterStrategy_ctor(Frame&, gref<PlayerCharacterStrategy>) {}

void PlayerCharacterStrategy_HandleTouch(Frame&, gref<PlayerCharacterStrategy>, gref<Object>) {}

// A new timer on the owner's game object runs the action once the delay has passed.
void PlayerCharacterStrategy_RunLater(Frame& f, gref<PlayerCharacterStrategy> self,
                                      DelegateRef action, float delay, bool flag) {
  const uint32_t owner_object = stub::Component_get_gameObject(f, self->owner.get().address);
  const uint32_t timer =
      stub::GameObject_AddComponent(f, owner_object, SlotClass(f, kClassTimedComponent));
  stub::TimedComponent_SetUp(f, timer, action, delay, flag);
}
