// TriggerPattern: data only; the constructor is the behaviour base's.
#include "triggers/trigger_pattern.h"

void TriggerPattern_ctor(Frame&, gref<TriggerPattern>) {}
