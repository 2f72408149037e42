#include "character/player_companion.h"

#include "triggers/find_contact_character.h"

uint32_t FindContactCompanion(Frame& f, gref<Object> other) {
  return FindContactComponent(f, other, ContactTag::kGameObject, PlayerTag(f),
                              SlotString(f, kCompanionTypeName),
                              SlotClass(f, kClassPlayerCompanion));
}
