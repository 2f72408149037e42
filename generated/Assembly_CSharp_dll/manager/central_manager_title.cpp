// CentralManager: the steps the title screen takes in the manager when it starts (with 0) and
// when it reveals its press-start page. The manager keeps nothing for them: the title screen's
// own work (the language, player one's controller, the fade) is done through the manager's other
// operations, so these steps change nothing.
#include "manager/central_manager.h"

void CentralManager_TitleStartUp(Frame&, gref<CentralManager>, int32_t) {}
void CentralManager_TitleRevealA(Frame&, gref<CentralManager>) {}
void CentralManager_TitleRevealB(Frame&, gref<CentralManager>) {}
