/*
 * Signals the companion found for a contact, handing over no value of its own.
 */
#include "triggers/companion_ping_trigger.h"

#include "character/player_companion.h"

void CompanionPingTrigger_ctor(Frame&, gref<CompanionPingTrigger>) {}

void CompanionPingTrigger_HandleContact(Frame& f, gref<CompanionPingTrigger> self,
                                        gref<Object> other) {
  const uint32_t companion = FindContactCompanion(f, other);
  // Without a companion there is nothing to signal.
  if (companion == 0) return;
  stub::PlayerCompanion_Signal(f, gref<PlayerCompanion>(companion));
}
