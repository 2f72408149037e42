// ManagerObjectLink: the manager first, then the own game object, handed over once at start.
#include "hud/manager_object_link.h"

#include "engine_stubs.h"
#include "manager/central_manager.h"

void ManagerObjectLink_Start(Frame& f, gref<ManagerObjectLink> self) {
  const gref<CentralManager> manager = Manager(f);
  stub::CentralManager_PassToMessageLabel(f, manager,
                                          stub::Component_get_gameObject(f, self.address));
}
