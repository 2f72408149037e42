// NamedEntryList: the game objects of the current level's two prefab sets. The constructor makes
// the entry list empty and the five slots null; the special entry starts null.
#include "ZandrelRecomp_pch.h"

void NamedEntryList_ctor(Frame& f, gref<NamedEntryList> self) {
  const ClassHandle game_object = SlotClass(f, kClassGameObject);
  self->Entries = managed::NewListOf(game_object);
  self->Slots = managed::NewArray<gref<Object>>(game_object, kNamedEntrySlots);
}
