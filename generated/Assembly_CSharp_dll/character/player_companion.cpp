// PlayerCompanion: signals counted, the last value of each value operation kept.
#include "character/player_companion.h"

#include "triggers/find_contact_character.h"

void PlayerCompanion_Signal(Frame&, gref<PlayerCompanion> self) {
  // Neither value operation touches this count, and nothing here resets it.
  self->signals = self->signals + 1;
}

void PlayerCompanion_TakeFirst(Frame&, gref<PlayerCompanion> self, int32_t value) {
  // Passing 3 and then 5 leaves 5; passing 0 first looks the same as no call yet.
  self->firstValue = value;
}

void PlayerCompanion_TakeSecond(Frame&, gref<PlayerCompanion> self, int32_t value) {
  self->secondValue = value;
}

uint32_t FindContactCompanion(Frame& f, gref<Object> other) {
  // The tag, type name and class are looked up before the call, so even an object with another tag
  // costs all three.
  return FindContactComponent(f, other, ContactTag::kGameObject, PlayerTag(f),
                              SlotString(f, kCompanionTypeName),
                              SlotClass(f, kClassPlayerCompanion));
}
