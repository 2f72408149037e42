// PickupReceiver: the pickups counted.
#include "triggers/pickup_receiver.h"

void PickupReceiver_Notify(Frame&, gref<PickupReceiver> self) {
  self->pickups = self->pickups + 1;
}
