// Zandrel.Tests.Room.
#include "room.h"

#include "engine_stubs.h"
#include "player/managed/exception.h"

// Room::Visit: counts the visit and warms the room's heater.
float Room_Visit(Frame& f, gref<Room> self, float by) {
  self->visits = self->visits + 1;
  return stub::Heater_Warm(f, self->heater, by);
}

// Room::Describe: "warm" once the heater was warmed twice, "cold" before; the text is logged. A
// room without a heater raises the null-reference exception.
StringRef Room_Describe(Frame& f, gref<Room> self) {
  const gref<Heater> heater = self->heater;
  if (!heater) managed::ThrowNullReference();
  const StringRef text = SlotString(f, kHeaterNames + (heater->warmings >= 2 ? 1 : 0));
  stub::Debug_Log(f, text);
  return text;
}
