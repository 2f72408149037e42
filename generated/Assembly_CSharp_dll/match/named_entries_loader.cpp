// NamedEntriesLoader: the manager's choice of the named entries while the level wakes.
#include "match/named_entries_loader.h"

#include "manager/central_manager.h"

void NamedEntriesLoader_ctor(Frame&, gref<NamedEntriesLoader>) {}

void NamedEntriesLoader_Load(Frame& f, gref<NamedEntriesLoader>) {
  const uint32_t mode = static_cast<uint32_t>(stub::CentralManager_GetMode(f, Manager(f)));
  const uint32_t scene = static_cast<uint32_t>(fn::CentralManager_GetSceneIndex(f, Manager(f)));
  if (mode >= kNamedEntryTableLength || scene >= kNamedEntryTableLength) return;
  fn::CentralManager_SelectNamedEntries(f, Manager(f));
}
