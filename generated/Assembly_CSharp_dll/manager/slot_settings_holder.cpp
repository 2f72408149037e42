// SlotSettingsHolder: four slots and four tuning values that other objects read.
#include "manager/slot_settings_holder.h"

void SlotSettingsHolder_ctor(Frame& f, gref<SlotSettingsHolder> self) {
  self->slots = managed::NewArray<gref<Object>>(SlotClass(f, kClassSlotSettingsElement), 4);
  self->valueA = SlotFloat(f, kSshValueA);
  self->valueB = SlotFloat(f, kSshValueB);
  self->valueC = SlotFloat(f, kSshValueC);
  self->valueD = SlotFloat(f, kSshValueD);
}

void SlotSettingsHolder_Idle(Frame&, gref<SlotSettingsHolder>) {}
