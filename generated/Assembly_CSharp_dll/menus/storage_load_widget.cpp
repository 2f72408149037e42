// StorageLoadWidget: the load, on the platform services' storage behaviour, as the save data
// reaches it.
#include "menus/storage_load_widget.h"

#include "player/managed/exception.h"
#include "save/save_storage.h"
#include "services/platform_services.h"

void StorageLoadWidget_Activate(Frame& f, gref<StorageLoadWidget>) {
  const gref<PlatformServices> services = stub::PlatformServices_get_Instance(f);
  if (!services) managed::ThrowNullReference();
  stub::SaveStorage_Load(f, services->storage);
}
