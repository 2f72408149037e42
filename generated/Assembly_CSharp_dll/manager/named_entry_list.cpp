// NamedEntryList: the game objects of the current level's two prefab sets. The constructor makes
// the entry list empty and the five slots null; the special entry starts null.
//
// The slot set's children go into five numbered slots by name; the entry set's children go into
// the growable entry list in load order, except the one with the special name, which is held
// apart. The list owns nothing: ReleaseAll destroys the slot objects and the special entry and
// only forgets the entries.
#include "manager/named_entry_list.h"

#include "class_library_stubs.h"
#include "engine_stubs.h"

namespace {

// Loads the resource at prefix + name and instantiates it; the copy must be a game object
// (anything else raises the invalid-cast error; a missing copy stays null and fails at its
// first use).
uint32_t InstantiateSet(Frame& f, uint32_t prefix_slot, StringRef name) {
  const StringRef path = stub::String_Concat2(f, SlotString(f, prefix_slot), name);
  const uint32_t resource = stub::Resources_Load(f, path);
  const uint32_t copy = stub::Object_Instantiate(f, resource);
  return managed::CastClass(copy, SlotClass(f, kClassGameObject));
}

}  // namespace

void NamedEntryList_ctor(Frame& f, gref<NamedEntryList> self) {
  const ClassHandle game_object = SlotClass(f, kClassGameObject);
  self->Entries = managed::NewListOf(game_object);
  self->Slots = managed::NewArray<gref<Object>>(game_object, kNamedEntrySlots);
}

// NamedEntryList::LoadSlots
void NamedEntryList_LoadSlots(Frame& f, gref<NamedEntryList> self, StringRef name) {
  const uint32_t set = InstantiateSet(f, kNelSlotPrefix, name);
  const uint32_t transform = stub::GameObject_get_transform(f, set);
  // The child count is read again before every pass.
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, transform); ++i) {
    const uint32_t child = stub::Transform_GetChild(f, transform, i);
    const StringRef child_name = stub::Object_get_name(f, child);
    for (int32_t k = 0; k < kNamedEntrySlots; ++k) {
      if (!stub::String_op_Equality(f, child_name, SlotString(f, kNelSlotNames + k))) continue;
      const uint32_t object = stub::Component_get_gameObject(f, child);
      self->Slots.get()->set(static_cast<uint32_t>(k), gref<Object>(object));
      break;
    }
  }
}

// NamedEntryList::GetSlot
uint32_t NamedEntryList_GetSlot(Frame&, gref<NamedEntryList> self, int32_t index) {
  return self->Slots.get()->at(static_cast<uint32_t>(index)).address;
}

// NamedEntryList::FindByName: the first entry of that name (exact, case-sensitive), or null.
uint32_t NamedEntryList_FindByName(Frame& f, gref<NamedEntryList> self, StringRef name) {
  const ListRef entries = self->Entries;
  for (int32_t i = 0; i < stub::List_get_Count(f, entries); ++i) {
    const uint32_t entry = stub::List_get_Item(f, entries, i);
    if (stub::String_op_Equality(f, stub::Object_get_name(f, entry), name)) return entry;
  }
  return 0;
}

// NamedEntryList::LoadEntries: appends to what earlier loads left (nothing is cleared first).
void NamedEntryList_LoadEntries(Frame& f, gref<NamedEntryList> self, StringRef name) {
  const uint32_t set = InstantiateSet(f, kNelEntryPrefix, name);
  const uint32_t transform = stub::GameObject_get_transform(f, set);
  for (int32_t i = 0; i < stub::Transform_get_childCount(f, transform); ++i) {
    const uint32_t child = stub::Transform_GetChild(f, transform, i);
    const uint32_t object = stub::Component_get_gameObject(f, child);
    if (stub::String_op_Equality(f, stub::Object_get_name(f, child),
                                 SlotString(f, kNelSpecialName))) {
      self->SpecialEntry = gref<Object>(object);
    } else {
      stub::List_Add(f, self->Entries, object);
    }
  }
}

// NamedEntryList::ReleaseAll: forgets the entries, destroys every slot object (empty slots are
// handed over as they are) and the special entry. The references stay; a later load overwrites
// them.
void NamedEntryList_ReleaseAll(Frame& f, gref<NamedEntryList> self) {
  stub::List_Clear(f, self->Entries);
  const Array<gref<Object>> slots = self->Slots;
  for (uint32_t i = 0; i < slots->length(); ++i) {
    stub::Object_Destroy(f, slots->at(i).address);
  }
  stub::Object_Destroy(f, self->SpecialEntry.get().address);
}
