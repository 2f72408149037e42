// The button map tables and InputSource: the eight named engine buttons of one controller that
// feed bits 0x1 to 0x80 of its button word. Controller 0 uses plain names; any other number n
// uses names composed of a prefix, the decimal text of n and a suffix per entry. The alternate
// layout (RemapNames) gives entry 4 a ninth name and entry 5 the constructor layout's name of
// entry 4; the bits never change.
#include "input/input_source.h"

#include "input/button_map_entry.h"
#include "input/button_map_table.h"
#include "class_library_stubs.h"
#include "player/managed/exception.h"
#include "player/managed/object.h"

namespace {

// The name of `entry` (0..8) for controller number n: M(entry) for 0, L + n + K(entry) otherwise.
StringRef ButtonName(Frame& f, int32_t number, uint32_t entry) {
  if (number == 0) return SlotString(f, kBmPlainName + entry);
  return stub::String_Concat3(f, SlotString(f, kBmNumberedPrefix),
                              stub::Int32_ToString(f, f.AllocValue(be<int32_t>(number))),
                              SlotString(f, kBmNumberedSuffix + entry));
}

// The name entry j takes in the alternate layout: 4 takes name 8, 5 takes name 4.
uint32_t AlternateName(uint32_t entry) {
  if (entry == 4) return 8;
  if (entry == 5) return 4;
  return entry;
}

}  // namespace

void ButtonMapEntry_ctor(Frame&, gref<ButtonMapEntry> self, int32_t bit, StringRef name) {
  self->bit = bit;
  self->name = name;
}

// ButtonMapTable::.ctor: the eight entries in the constructor layout for the number; the button
// state and sourceIndex keep their zero defaults (a derived class sets them).
void ButtonMapTable_ctor(Frame& f, gref<ButtonMapTable> self, int32_t number) {
  const ClassHandle entry_class = SlotClass(f, kClassButtonMapEntry);
  self->entries = managed::NewArray<gref<ButtonMapEntry>>(entry_class, kButtonMapEntries);
  for (uint32_t j = 0; j < static_cast<uint32_t>(kButtonMapEntries); ++j) {
    const StringRef name = ButtonName(f, number, j);
    gref<ButtonMapEntry> entry = managed::New<ButtonMapEntry>(entry_class);
    fn::ButtonMapEntry_ctor(f, entry, int32_t{1} << j, name);
    self->entries.get()->set(j, entry);
  }
}

// ButtonMapTable::RemapNames: the alternate layout for the number in sourceIndex (read once; the
// argument is not consulted). Each entry is fetched with its bounds check: a shorter array stops
// at the first missing index with the entries before it renamed.
void ButtonMapTable_RemapNames(Frame& f, gref<ButtonMapTable> self, gref<Object>) {
  const int32_t number = self->sourceIndex;
  for (uint32_t j = 0; j < static_cast<uint32_t>(kButtonMapEntries); ++j) {
    gref<ButtonMapEntry> entry = self->entries.get()->at(j);
    entry->name = ButtonName(f, number, AlternateName(j));
  }
}

// The two constant queries of the input module: eight entries per table, two name layouts.
int32_t ButtonMapTable_EntryCount(Frame&) { return kButtonMapEntries; }
int32_t ButtonMapTable_LayoutCount(Frame&) { return kButtonMapLayouts; }

// InputSource::.ctor: the button map table for the slot, then the slot as sourceIndex.
void InputSource_ctor(Frame& f, gref<InputSource> self, int32_t slot) {
  fn::ButtonMapTable_ctor(f, self, slot);
  self->sourceIndex = slot;
}
