// CarryReceiver: the notifications counted.
#include "triggers/carry_receiver.h"

void CarryReceiver_Notify(Frame&, gref<CarryReceiver> self) {
  self->notifications = self->notifications + 1;
}
