/*
 * Passes the trigger's value to a contact's companion through TakeSecond, if the look-up finds
 * one.
 */
#include "triggers/companion_second_value_trigger.h"

#include "character/player_companion.h"

void CompanionSecondValueTrigger_ctor(Frame&, gref<CompanionSecondValueTrigger>) {}

void CompanionSecondValueTrigger_HandleContact(Frame& f, gref<CompanionSecondValueTrigger> self,
                                               gref<Object> other) {
  const uint32_t companion = FindContactCompanion(f, other);
  // Zero means no companion; the call below needs a real one.
  if (companion == 0) return;
  stub::PlayerCompanion_TakeSecond(f, gref<PlayerCompanion>(companion), self->value);
}
