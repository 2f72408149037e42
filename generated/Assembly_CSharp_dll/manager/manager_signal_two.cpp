// ManagerSignalTwo: passes its signal to the central manager.
#include "manager/manager_signal_two.h"

#include "manager/central_manager.h"

void ManagerSignalTwo_ctor(Frame&, gref<ManagerSignalTwo>) {}

void ManagerSignalTwo_Signal(Frame& f, gref<ManagerSignalTwo>) {
  stub::CentralManager_AdvanceCounterB(f, Manager(f));
}
