// StorageLoadItem: player one's controller, its sign-in, and one load request to the storage.
#include "menus/items/storage_load_item.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"
#include "save/save_storage.h"
#include "services/platform_services.h"

// Not signed in: the request is dropped silently; the load's own outcome stays with the storage.
void StorageLoadItem_RequestLoad(Frame& f, gref<StorageLoadItem>) {
  const int32_t controller =
      Manager(f)->controllerOfSlot.get()->at(0);
  if (!stub::ConsolePlayers_IsSignedIn(f, controller)) return;
  stub::SaveStorage_Load(f, stub::PlatformServices_get_Instance(f)->storage.get());
}
