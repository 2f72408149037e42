/*
 * Passes a contact's companion the trigger's value, doing nothing when the look-up gives none.
 */
#include "triggers/companion_first_value_trigger.h"

#include "character/player_companion.h"

void CompanionFirstValueTrigger_ctor(Frame&, gref<CompanionFirstValueTrigger>) {}

void CompanionFirstValueTrigger_HandleContact(Frame& f, gref<CompanionFirstValueTrigger> self,
                                              gref<Object> other) {
  const uint32_t companion = FindContactCompanion(f, other);
  // Zero means no companion, so the value is not even read.
  if (companion == 0) return;
  stub::PlayerCompanion_TakeFirst(f, gref<PlayerCompanion>(companion), self->value);
}
