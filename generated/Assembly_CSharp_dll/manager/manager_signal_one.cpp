// ManagerSignalOne: passes its signal to the central manager.
#include "manager/manager_signal_one.h"

#include "manager/central_manager.h"

void ManagerSignalOne_ctor(Frame&, gref<ManagerSignalOne>) {}

void ManagerSignalOne_Signal(Frame& f, gref<ManagerSignalOne>) {
  stub::CentralManager_AdvanceCounterA(f, Manager(f));
}
